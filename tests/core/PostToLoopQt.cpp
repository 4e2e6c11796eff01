#include "tests/core/PostToLoop.h"

#include "platform/qt/Backend.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>

void PostToLoop(std::function<void()> Message) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Message), Qt::QueuedConnection);
}

void DropPostedMessages() {
  QCoreApplication::processEvents();
}

std::string SelectedText(const TControl* Control) {
  const auto* edit = qobject_cast<const QLineEdit*>(NativeWidget(Control));
  return edit ? edit->selectedText().toStdString() : std::string();
}

void PlaceCaretAtEnd(const TControl* Control) {
  if (auto* edit = qobject_cast<QLineEdit*>(NativeWidget(Control))) edit->end(false);
}
