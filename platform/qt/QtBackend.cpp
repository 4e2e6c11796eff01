#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The top-level widget of a form: reports resizes and the close box. It is made
// while the form is still being constructed, so it holds the control until used.
class TFormWidget : public QWidget {
public:
  explicit TFormWidget(TControl* Form) : FForm(Form) {}

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  TControl* FForm;
};

void TFormWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const TFrameMetrics frame = static_cast<TForm*>(FForm)->Frame();
  const QRect client = geometry();
  TNativeControl::StoreBounds(FForm, client.x() - frame.Border, client.y() - frame.CaptionHeight - frame.Border,
                              client.width() + 2 * frame.Border,
                              client.height() + frame.CaptionHeight + 2 * frame.Border);
}

// The same physical key on press and release, whatever the modifiers made of it.
int KeyIdentity(const QKeyEvent* Event) {
  return Event->nativeScanCode() ? -static_cast<int>(Event->nativeScanCode()) : Event->key();
}

TForm* FormOf(TControl* Control) {
  if (TNativeControl::KindOf(Control) == TControl::TKind::Form) return static_cast<TForm*>(Control);
  return Control->ParentForm();
}

}  // namespace

TNativeControl* TNativeControl::Create(TControl* Control, TControl::TKind Kind) {
  auto* native = new TNativeControl;
  native->Control = Control;
  QWidget* parent = Control->ParentForm() ? NativeWidget(Control->ParentForm()) : nullptr;
  QWidget* widget = nullptr;
  switch (Kind) {
    case TControl::TKind::Form: {
      // Not in its own tab chain; a form without controls takes the focus when shown.
      widget = new TFormWidget(Control);
      widget->setFocusPolicy(Qt::NoFocus);
      break;
    }
    case TControl::TKind::Button: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(button, &QPushButton::clicked, [Control] { static_cast<TButton*>(Control)->Click(); });
      widget = button;
      break;
    }
    case TControl::TKind::Edit: widget = new QLineEdit(parent); break;
    case TControl::TKind::Label:
    case TControl::TKind::Image: {
      auto* label = new QLabel(parent);
      label->setFocusPolicy(Qt::NoFocus);
      label->setTextFormat(Qt::PlainText);
      // A click on a label or image is that control's, not also its window's.
      label->setAttribute(Qt::WA_NoMousePropagation);
      widget = label;
      break;
    }
  }
  native->Widget = widget;
  TQtEventBridge::Instance().Attach(widget, Control);
  if (parent && parent->isVisible()) widget->show();
  return native;
}

QWidget* NativeWidget(const TControl* Control) {
  return Control && Control->Native() ? Control->Native()->Widget.data() : nullptr;
}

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
      if (mouse->button() == Qt::LeftButton) control->Native()->LeftButtonDown = true;
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      TNativeControl* native = control->Native();
      if (mouse->button() != Qt::LeftButton || !native->LeftButtonDown) return false;
      native->LeftButtonDown = false;
      // Buttons report their clicks themselves.
      const bool inside = native->Widget->rect().contains(mouse->position().toPoint());
      if (inside && TNativeControl::KindOf(control) != TControl::TKind::Button && control->OnClick) {
        QPointer<QWidget> alive = native->Widget;
        control->OnClick(control);
        if (!alive) return true;
      }
      return false;
    }
    case QEvent::WindowDeactivate:
      // Keys that go up while another window has the focus were never seen here.
      if (control == form) form->Native()->PressedKeys.clear();
      return false;
    case QEvent::Close: {
      if (control != form) return false;
      // The close box asks the form to close, as Close() does; the form decides.
      if (form->Native()->ModalLoop || Event->spontaneous()) {
        Event->ignore();
        form->Close();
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
  if (!Event->isAutoRepeat()) Form->Native()->PressedKeys.insert(KeyIdentity(Event));

  char key = KeyCharOf(Event);
  if (key) {
    if (Control != Form && Form->KeyPreview() && Form->OnKeyPress) Form->OnKeyPress(Form, key);
    if (!alive) return true;
    if (key && Control->OnKeyPress) Control->OnKeyPress(Control, key);
    if (!alive || key == 0) return true;
  }
  const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  if (enter && TNativeControl::KindOf(Control) == TControl::TKind::Button) {
    if (!Event->isAutoRepeat()) static_cast<TButton*>(Control)->Click();
    return true;
  }
  return false;
}

bool TQtEventBridge::KeyRelease(TControl* Control, TForm* Form, QKeyEvent* Event) {
  // Auto-repeat arrives as release and press pairs; only the real release counts.
  if (Event->isAutoRepeat()) return true;
  if (PassedOnByFocusedControl(Control, Form)) return false;
  if (!Form->Native()->PressedKeys.remove(KeyIdentity(Event))) return true;

  QPointer<QWidget> alive = NativeWidget(Control);
  Word key = VirtualKeyOf(Event);
  const TShiftState shift = ShiftStateOf(Event->modifiers());
  if (Control != Form && Form->KeyPreview() && Form->OnKeyUp) {
    const Word given = key;
    Form->OnKeyUp(Form, key, shift);
    // A form handler that clears the key keeps it from the control.
    if (!alive || (key == 0 && given != 0)) return true;
  }
  if (Control->OnKeyUp) Control->OnKeyUp(Control, key, shift);
  return true;
}
