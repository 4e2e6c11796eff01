// The first showing's steps under the start's watch (StartWatch.h): the
// window opens, is exposed, and is drawn; what the libraries write to stderr
// meanwhile is captured (StderrCapture.h) and held with Qt's messages.
#include "platform/qt/FirstShowing.h"
#include "platform/qt/StartRecord.h"
#include "platform/qt/StartWatch.h"
#include "platform/qt/StartupMessages.h"
#include "platform/qt/StderrCapture.h"
#include "platform/qt/Startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>

namespace {

// Where the first window's showing has got.
enum class TShowing { NotYet, Opening, Drawing, Drawn };
// Set on the main thread; read by notify() on whichever thread delivers.
std::atomic<TShowing> Showing = TShowing::NotYet;
TStderrCapture* ShowingCapture = nullptr;

void FirstDrawingDone() {
  TStartWatch::Instance().End();
  if (ShowingCapture) KeepStderr(ShowingCapture->End());
  delete ShowingCapture;
  ShowingCapture = nullptr;
  ShowHeldMessages();
}

}  // namespace

// The loop runs for the first time. Without a window being shown, the start
// is over; with one, it is once the window is drawn.
void LoopRuns() {
  if (Showing == TShowing::NotYet) ShowHeldMessages();
}

void SeeFirstShowing(QObject* Receiver, QEvent* Event) {
  if (const TShowing showing = Showing.load(std::memory_order_relaxed);
      showing == TShowing::Opening || showing == TShowing::Drawing) {
    if (Event->type() == QEvent::Expose && Receiver->isWindowType() && showing == TShowing::Opening) {
      Showing = TShowing::Drawing;
      TStartWatch::Instance().Rename("while the window was first drawn");
    }
    // Drawn and handed to the display once the event that drew it has returned.
    if (Event->type() == QEvent::Paint && Receiver->isWidgetType()) {
      Showing = TShowing::Drawn;
      QMetaObject::invokeMethod(QCoreApplication::instance(), FirstDrawingDone, Qt::QueuedConnection);
    }
  }
}

void ToolkitWindowShowing() {
  if (!Start.Watched || Showing != TShowing::NotYet || StartOver) return;
  Showing = TShowing::Opening;
  ShowingCapture = new TStderrCapture;
  TStartWatch::Instance().Begin("while the window opened");
}
