// Qt's input events as the core's raw events. Qt passes a key event that a
// child ignored on to its parent; the core sees each event once, at the
// control that had the focus. Whatever the core did not leave to the native
// control goes no further: Qt has no window menu for the system keys.
#include "platform/qt/Backend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

TMouseButton MouseButtonOf(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
  }
}

bool IsMouseButton(Qt::MouseButton Button) {
  return Button == Qt::LeftButton || Button == Qt::RightButton || Button == Qt::MiddleButton;
}

// Input the core is not told of, or told of without a verdict: a form that a
// modal one keeps from input never gets it.
bool KeptFromBlockedForms(QEvent::Type Type) {
  switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod: return true;
    default: return false;
  }
}

}  // namespace

TQtEventBridge& TQtEventBridge::Instance() {
  static TQtEventBridge bridge;
  return bridge;
}

void TQtEventBridge::Attach(QWidget* Widget, TControl* Control) {
  FControls.insert(Widget, Control);
  Widget->installEventFilter(this);
}

void TQtEventBridge::Detach(QWidget* Widget) {
  FControls.remove(Widget);
  Widget->removeEventFilter(this);
  // The window goes with the widget, and tells of its closing as it goes.
  if (QWindow* window = Widget->windowHandle()) {
    FControls.remove(window);
    window->removeEventFilter(this);
  }
}

void TQtEventBridge::AttachWindow(QWidget* FormWidget) {
  QWindow* window = FormWidget->windowHandle();
  if (!window || FControls.contains(window)) return;
  FControls.insert(window, ControlOf(FormWidget));
  window->installEventFilter(this);
  connect(window, &QObject::destroyed, this, [this](QObject* gone) { FControls.remove(gone); });
}

TControl* TQtEventBridge::ControlOf(const QObject* Object) const {
  return FControls.value(Object, nullptr);
}

bool TQtEventBridge::eventFilter(QObject* Watched, QEvent* Event) {
  TControl* control = ControlOf(Watched);
  if (!control) return false;
  TForm* form = FormOf(control);
  if (!form) return false;
  // Qt blocks no window for a modal one (Native::BeginModal): the core does.
  // At the window, before Qt gives the focus to the widget pressed on.
  if (KeptFromBlockedForms(Event->type()) && ModalFormOver(control)) return true;
  if (Watched->isWindowType()) return false;
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (PassedOnByFocusedControl(control, form)) return false;
      return RawKeyDown(control, RawKeyOf(static_cast<QKeyEvent*>(Event))) != TKeyVerdict::Native;
    case QEvent::KeyRelease:
      if (PassedOnByFocusedControl(control, form)) return false;
      return RawKeyUp(control, RawKeyOf(static_cast<QKeyEvent*>(Event))) != TKeyVerdict::Native;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (IsMouseButton(mouse->button())) RawMouseDown(control, MouseButtonOf(mouse->button()));
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (!IsMouseButton(mouse->button())) return false;
      QPointer<QWidget> alive = NativeWidget(control);
      const bool inside = alive->rect().contains(mouse->position().toPoint());
      RawMouseUp(control, MouseButtonOf(mouse->button()), inside);
      return !alive;
    }
    case QEvent::WindowDeactivate:
      if (control == form) RawDeactivated(form);
      return false;
    case QEvent::FocusIn:
      if (control != form) RawControlFocused(control);
      // Qt gives the focus back to the window's focus widget once the window is active.
      if (static_cast<QFocusEvent*>(Event)->reason() == Qt::ActiveWindowFocusReason) RawActivated(form);
      return false;
    case QEvent::Close:
      if (control != form) return false;
      Event->ignore();
      // Whoever asks, the core decides whether and how the form closes; a
      // form that a modal one keeps from input takes no close request.
      RawCloseRequest(form);
      return true;
    default: return false;
  }
}

// A key event that the form's focused control passed on to the form was handled there already.
bool TQtEventBridge::PassedOnByFocusedControl(TControl* Control, TForm* Form) const {
  if (Control != Form) return false;
  const TControl* focused = ControlOf(QApplication::focusWidget());
  return focused && focused != Form && focused->ParentForm() == Form;
}
