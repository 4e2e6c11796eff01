// Each event goes by the first showing's watch (FirstShowing.h) and the
// core's deferral (TQtEventBridge::KeptForLater) before Qt delivers it; the
// depth is per thread, as Qt delivers on each thread's own loop.
#include "platform/qt/EventDepth.h"
#include "platform/qt/Backend.h"
#include "platform/qt/FirstShowing.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace {

thread_local int EventDepth = 0;

// Counts the events being delivered, so a widget freed inside one waits for
// its end; and sees the first window exposed and drawn.
class TToolkitApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    SeeFirstShowing(Receiver, Event);
    // Whatever reaches our windows while the core defers waits for its turn whole.
    if (TQtEventBridge::Instance().KeptForLater(Receiver, Event)) return true;
    ++EventDepth;
    const bool handled = QApplication::notify(Receiver, Event);
    --EventDepth;
    return handled;
  }
};

}  // namespace

QApplication* NewToolkitApplication(int& Argc, char** Argv) {
  return new TToolkitApplication(Argc, Argv);
}

bool HandlingToolkitEvent() {
  return EventDepth > 0;
}
