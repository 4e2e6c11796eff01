#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <xcb/xcb.h>

namespace {

Qt::CursorShape QtShapeOf(TCursor Cursor) {
  switch (Cursor) {
    case crHourGlass: return Qt::WaitCursor;
    case crIBeam: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

// The lookup that follows blocks the loop, so the change must reach the X
// server now rather than at the loop's next turn.
void FlushWindowSystem() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
}

}  // namespace

void Native::SetCursor(TCursor Cursor) {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (Cursor != crDefault) QGuiApplication::setOverrideCursor(QCursor(QtShapeOf(Cursor)));
  FlushWindowSystem();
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
