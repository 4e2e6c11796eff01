// Qt's input events as the core's raw events. Qt passes a key event that a
// child ignored on to its parent; the core sees each event once, at the
// control that had the focus.
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The same physical key on press and release, whatever the modifiers made of it.
int KeyIdentity(const QKeyEvent* Event) {
  return Event->nativeScanCode() ? -static_cast<int>(Event->nativeScanCode()) : Event->key();
}

TRawKey RawKeyOf(const QKeyEvent* Event) {
  return {KeyIdentity(Event), VirtualKeyOf(Event), ShiftStateOf(Event->modifiers()), Event->isAutoRepeat()};
}

TForm* FormOf(TControl* Control) {
  if (Control->Kind() == TControl::TKind::Form) return static_cast<TForm*>(Control);
  return Control->ParentForm();
}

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
}

TControl* TQtEventBridge::ControlOf(const QObject* Object) const {
  return FControls.value(Object, nullptr);
}

bool TQtEventBridge::eventFilter(QObject* Watched, QEvent* Event) {
  TControl* control = ControlOf(Watched);
  if (!control) return false;
  TForm* form = FormOf(control);
  if (!form) return false;
  switch (Event->type()) {
    case QEvent::KeyPress: return KeyPress(control, form, static_cast<QKeyEvent*>(Event));
    case QEvent::KeyRelease: return KeyRelease(control, form, static_cast<QKeyEvent*>(Event));
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (IsMouseButton(mouse->button())) RawMouseDown(control, MouseButtonOf(mouse->button()));
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (!IsMouseButton(mouse->button())) return false;
      QPointer<QWidget> alive = control->Native()->Widget;
      const bool inside = alive->rect().contains(mouse->position().toPoint());
      RawMouseUp(control, MouseButtonOf(mouse->button()), inside);
      return !alive;
    }
    case QEvent::WindowDeactivate:
      if (control == form) RawDeactivated(form);
      return false;
    case QEvent::Close: {
      if (control != form) return false;
      // The close box asks the form to close, as Close() does; the form decides.
      if (form->InModalLoop() || Event->spontaneous()) {
        Event->ignore();
        RawCloseBox(form);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// A key event that the form's focused control passed on to the form was handled there already.
bool TQtEventBridge::PassedOnByFocusedControl(TControl* Control, TForm* Form) const {
  if (Control != Form) return false;
  const TControl* focused = ControlOf(QApplication::focusWidget());
  return focused && focused != Form && focused->ParentForm() == Form;
}

bool TQtEventBridge::KeyPress(TControl* Control, TForm* Form, QKeyEvent* Event) {
  if (PassedOnByFocusedControl(Control, Form)) return false;
  QPointer<QWidget> alive = NativeWidget(Control);
  bool taken = RawKeyDown(Control, RawKeyOf(Event));
  if (!alive) return true;
  if (const char key = KeyCharOf(Event)) taken = RawKeyPress(Control, key) || taken;
  return taken || !alive;
}

bool TQtEventBridge::KeyRelease(TControl* Control, TForm* Form, QKeyEvent* Event) {
  // Auto-repeat arrives as release and press pairs; only the real release counts.
  if (Event->isAutoRepeat()) return true;
  if (PassedOnByFocusedControl(Control, Form)) return false;
  return RawKeyUp(Control, RawKeyOf(Event));
}
