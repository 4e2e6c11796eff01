#include "platform/qt/QtBackend.h"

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

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (Value != crDefault) QGuiApplication::setOverrideCursor(QCursor(QtShapeOf(Value)));
}

int TScreen::Width() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}
