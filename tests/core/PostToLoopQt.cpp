#include "tests/core/PostToLoop.h"

#include "platform/qt/Backend.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QWindow>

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

// Posted to the form's window, a close request takes the path of the window
// system's from there on.
void SystemClosesFromWorker(TForm* Form) {
  QCoreApplication::postEvent(NativeWidget(Form)->windowHandle(), new QCloseEvent);
}

// The key events are made where they are handled: a key event names Qt's
// keyboard device, which belongs to the application's thread.
void KeyReachesFromWorker(TControl* Control) {
  QWidget* widget = NativeWidget(Control);
  QMetaObject::invokeMethod(
      widget,
      [widget] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(widget, &release);
      },
      Qt::QueuedConnection);
}

void PlaceCaretAtEnd(const TControl* Control) {
  if (auto* edit = qobject_cast<QLineEdit*>(NativeWidget(Control))) edit->end(false);
}
