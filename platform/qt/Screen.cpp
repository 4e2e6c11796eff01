#include "platform/qt/Backend.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

namespace {

Qt::CursorShape QtShapeOf(TCursor Cursor) {
  switch (Cursor) {
    case crHourGlass: return Qt::WaitCursor;
    case crIBeam: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

void Native::SetCursor(TCursor Cursor) {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (Cursor != crDefault) QGuiApplication::setOverrideCursor(QCursor(QtShapeOf(Cursor)));
}

int Native::ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}

int Native::ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

TFrameMetrics Native::FrameMetrics(TBorderStyle Style) {
  return Style == TBorderStyle::bsDialog ? DialogFrame : SizeableFrame;
}
