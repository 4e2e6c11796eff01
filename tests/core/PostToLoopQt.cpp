#include "tests/core/PostToLoop.h"

#include "platform/qt/Backend.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

void PostToLoop(std::function<void()> Message) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Message), Qt::QueuedConnection);
}

bool WaitUntil(const std::function<bool()>& Done) {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(2000);
  while (!Done() && deadline.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return Done();
}

void ResetBetweenTests() {
  QCoreApplication::processEvents();
}

std::string SelectedText(const TControl* Control) {
  const auto* edit = qobject_cast<const QLineEdit*>(NativeWidget(Control));
  return edit ? edit->selectedText().toStdString() : std::string();
}

bool DrawnPressed(const TControl* Control) {
  const auto* button = qobject_cast<const QPushButton*>(NativeWidget(Control));
  return button && button->isDown();
}

TCursor ShownCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  if (!cursor) return crDefault;
  switch (cursor->shape()) {
    case Qt::WaitCursor: return crHourGlass;
    case Qt::IBeamCursor: return crIBeam;
    default: return crArrow;
  }
}

int CursorsSet() {
  return -1;
}

bool DrawnWithDialogFrame(const TControl* Form) {
  return NativeWidget(Form)->windowType() == Qt::Dialog;
}

std::optional<TToldWindow> ToldWindow(const TControl*) {
  return std::nullopt;
}

int ModalFormsTold() {
  return -1;
}

bool OneMessageAStep() {
  return false;
}
