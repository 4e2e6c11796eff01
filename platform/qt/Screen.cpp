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

TRect Native::PrimaryMonitor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 0, 0};
  const QRect geometry = screen->geometry();
  return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

// Qt's geometry is in device-independent pixels: Qt scales to the screen
// itself (QT_SCALE_FACTOR, the screen's device pixel ratio), so the layout
// keeps its design size.
int Native::PixelsPerInch() {
  return 96;
}

TFrameMetrics Native::FrameMetrics(TBorderStyle Style) {
  return FixedFrameMetrics(Style);
}
