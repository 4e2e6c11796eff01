#include "tests/core/TestHooks.h"

#include "platform/core/DeferredEvents.h"

#include "platform/qt/Backend.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// The Qt key of the keys the rows press.
Qt::Key QtKeyOf(Word Code, TShiftState Shift) {
  if (Code >= 'A' && Code <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (Code - 'A'));
  if (Code >= vkF1 && Code < vkF1 + 24) return static_cast<Qt::Key>(Qt::Key_F1 + (Code - vkF1));
  switch (Code) {
    case vkReturn: return Qt::Key_Return;
    case vkEscape: return Qt::Key_Escape;
    case vkSpace: return Qt::Key_Space;
    case vkTab: return (Shift & ssShift) ? Qt::Key_Backtab : Qt::Key_Tab;
    case vkMenu: return Qt::Key_Alt;
    default: return Qt::Key_unknown;
  }
}

Qt::KeyboardModifiers ModifiersOf(TShiftState Shift) {
  Qt::KeyboardModifiers modifiers;
  if (Shift & ssShift) modifiers |= Qt::ShiftModifier;
  if (Shift & ssCtrl) modifiers |= Qt::ControlModifier;
  if (Shift & ssAlt) modifiers |= Qt::AltModifier;
  return modifiers;
}

}  // namespace

// The key code Qt's X11 platform gives is the key's identity in the rows, negated.
void DeliverKey(TControl* Target, const TRawKey& Key, bool Up) {
  const QString text = Key.Char ? QString(QChar(Key.Char)) : QString();
  QKeyEvent event(Up ? QEvent::KeyRelease : QEvent::KeyPress, QtKeyOf(Key.Code, Key.Shift), ModifiersOf(Key.Shift),
                  static_cast<quint32>(-Key.Identity), Key.Code, 0, text, Key.Repeat);
  QCoreApplication::sendEvent(NativeWidget(Target), &event);
}

void DeliverClick(TControl* Target) {
  QWidget* widget = NativeWidget(Target);
  const QPointF inside(2, 2);
  const QPointF global = widget->mapToGlobal(inside);
  QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

void DeliverDeactivation(TForm* Form) {
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(NativeWidget(Form), &deactivate);
}

// Qt gives the focus back to the window's focus widget once the window is active.
void DeliverActivation(TForm* Form) {
  QWidget* form = NativeWidget(Form);
  QWidget* focused = form->focusWidget() ? form->focusWidget() : form;
  QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(focused, &focusIn);
}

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
  ResetDeferredEvents();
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

std::optional<int> CursorsSet() {
  return std::nullopt;
}

bool DrawnWithDialogFrame(const TControl* Form) {
  return NativeWidget(Form)->windowType() == Qt::Dialog;
}

std::optional<TToldWindow> ToldWindow(const TControl*) {
  return std::nullopt;
}

std::optional<int> ModalFormsTold() {
  return std::nullopt;
}

bool OneMessageAStep() {
  return false;
}

std::optional<int> WindowsLeft() {
  return std::nullopt;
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

void DuringTheCall(const std::function<void()>& Steps) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), Steps, Qt::BlockingQueuedConnection);
}

// Another program's click comes by the accessibility bus as the button's
// press action, which Qt's button answers with its click.
void SystemClicksFromWorker(TControl* Button) {
  auto* button = qobject_cast<QPushButton*>(NativeWidget(Button));
  QMetaObject::invokeMethod(button, [button] { button->click(); }, Qt::BlockingQueuedConnection);
}

// A paste as the edit reports one (its paste keys, menu or middle click).
void SystemPastesFromWorker(TControl* Edit, const std::string& Text) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [Edit, Text] { RawPaste(Edit, Text); }, Qt::BlockingQueuedConnection);
}
