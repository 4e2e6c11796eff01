// Qt's input events as the core's raw events. Qt passes a key event that a
// child ignored on to its parent; the core sees each event once, at the
// control that had the focus. Whatever the core did not leave to the native
// control goes no further: Qt has no window menu for the system keys.
#include "platform/qt/Backend.h"

#include "platform/core/DeferredEvents.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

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

// The kind of input a Qt event is, for the core to say whether a form that a
// modal one keeps from input still gets it; none for events that are no input.
std::optional<TInputKind> InputKindOf(QEvent::Type Type) {
  switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return TInputKind::MouseButton;
    case QEvent::Wheel: return TInputKind::Wheel;
    case QEvent::ContextMenu: return TInputKind::ContextMenu;
    case QEvent::InputMethod: return TInputKind::TextInput;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return TInputKind::Drop;
    default: return std::nullopt;
  }
}

// Delivered again as the system's own, so that Qt treats it as the user's
// (a press gives the focus, say). Qt keeps the call to itself; an explicit
// instantiation may name it all the same.
bool SendAsSystemEvent(QObject* Receiver, QEvent* Event);
template <bool (*Send)(QObject*, QEvent*)>
struct TSystemEventSender {
  friend bool SendAsSystemEvent(QObject* Receiver, QEvent* Event) { return Send(Receiver, Event); }
};
template struct TSystemEventSender<&QCoreApplication::sendSpontaneousEvent>;

bool IsActivationFocus(const QEvent* Event) {
  return (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) &&
         static_cast<const QFocusEvent*>(Event)->reason() == Qt::ActiveWindowFocusReason;
}

}  // namespace

// X11 sends a held key's auto-repeat as a release and a press at the same
// time, which Qt tells apart only when both have come in by the time it
// handles the release; a loaded machine may read the press later. Kept for
// later, a press at the time of the release kept just before it makes both
// the auto-repeat they are.
void TQtEventBridge::TakeForAutoRepeat(std::unique_ptr<QKeyEvent>& Press) {
  const std::shared_ptr<std::unique_ptr<QKeyEvent>> last = FLastKeptKey.lock();
  if (!last || !*last || Press->type() != QEvent::KeyPress || Press->isAutoRepeat()) return;
  std::unique_ptr<QKeyEvent>& release = *last;
  // The same key at the same time; a time of 0 is none (a virtual keyboard's).
  if (release->type() != QEvent::KeyRelease || release->isAutoRepeat() || release->key() != Press->key() ||
      release->nativeScanCode() != Press->nativeScanCode() || release->timestamp() != Press->timestamp() ||
      Press->timestamp() == 0 || Press->nativeScanCode() == 0)
    return;
  const auto repeated = [](const QKeyEvent& Key) {
    auto made = std::make_unique<QKeyEvent>(Key.type(), Key.key(), Key.modifiers(), Key.nativeScanCode(),
                                            Key.nativeVirtualKey(), Key.nativeModifiers(), Key.text(), true,
                                            Key.count(), Key.device());
    made->setTimestamp(Key.timestamp());
    return made;
  };
  release = repeated(*release);
  Press = repeated(*Press);
}

bool TQtEventBridge::KeptForLater(QObject* Receiver, QEvent* Event) {
  // A key the core passed on to a modal form's control is the core's answer
  // being carried out, not something that came in.
  if (FPassingOn || !Deferring() || !ControlOf(Receiver)) return false;
  const QPointer<QObject> receiver = Receiver;
  std::function<void()> again;
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto copy = std::make_shared<std::unique_ptr<QKeyEvent>>(static_cast<QKeyEvent*>(Event->clone()));
      TakeForAutoRepeat(*copy);
      // To the widget the core names at its turn.
      again = [target = TKeyTarget(ControlOf(Receiver)), copy] {
        const TControl* to = target.Now();
        const TNativeControl* native = to ? NativeHandleOf(to) : nullptr;
        if (native && native->Widget) SendAsSystemEvent(native->Widget, copy->get());
      };
      FLastKeptKey = copy;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::InputMethod:
    case QEvent::WindowDeactivate: {
      std::shared_ptr<QEvent> copy(Event->clone());
      again = [receiver, copy] {
        if (receiver) SendAsSystemEvent(receiver, copy.get());
      };
      break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      if (!IsActivationFocus(Event)) return false;
      // The activation counts only where it still holds at its turn.
      const bool in = Event->type() == QEvent::FocusIn;
      std::shared_ptr<QEvent> copy(Event->clone());
      again = [receiver, copy, in] {
        if (!receiver) return;
        const bool active = receiver->isWidgetType() ? static_cast<QWidget*>(receiver.data())->isActiveWindow()
                                                     : static_cast<QWindow*>(receiver.data())->isActive();
        if (active == in) SendAsSystemEvent(receiver, copy.get());
      };
      break;
    }
    case QEvent::Close:
      Event->ignore();
      again = [receiver] {
        QCloseEvent close;
        if (receiver) SendAsSystemEvent(receiver, &close);
      };
      break;
    case QEvent::Drop: {
      // The dragged data is the drag's, gone once it ends: its text is kept,
      // and the drop is taken as a copy, so the source keeps its own.
      if (Receiver->isWindowType()) return false;  // the widget under it gets it next
      auto* drop = static_cast<QDropEvent*>(Event);
      if (!drop->mimeData()->hasText()) return false;
      auto data = std::make_shared<QMimeData>();
      data->setText(drop->mimeData()->text());
      const QPointF at = drop->position();
      const Qt::DropActions actions = drop->possibleActions();
      const Qt::MouseButtons buttons = drop->buttons();
      const Qt::KeyboardModifiers modifiers = drop->modifiers();
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      again = [receiver, data, at, actions, buttons, modifiers] {
        QDropEvent again(at, actions, data.get(), buttons, modifiers);
        again.setDropAction(Qt::CopyAction);
        if (receiver) SendAsSystemEvent(receiver, &again);
      };
      break;
    }
    default: return false;
  }
  if (Event->type() != QEvent::Close) Event->accept();
  return DeferredEvent(std::move(again));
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
  // A key the core passed on to a modal form's control is that control's own now.
  if (FPassingOn && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease)) return false;
  TControl* control = ControlOf(Watched);
  if (!control) return false;
  TForm* form = FormOf(control);
  if (!form) return false;
  // Qt blocks no window for a modal one (Native::BeginModal): the core decides.
  // At the window, before Qt gives the focus to the widget pressed on.
  if (const std::optional<TInputKind> kind = InputKindOf(Event->type()))
    if (InputRouteOf(control, *kind) == TInputRoute::Dropped) return true;
  if (Watched->isWindowType()) return false;
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (PassedOnByFocusedControl(control, form)) return false;
      return KeyToCore(control, static_cast<QKeyEvent*>(Event));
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

// The core's verdict on a key, acted on by the widget it is for: Control's
// own, or the modal form's control that the key was passed on to, which gets
// the event as if typed into it. True when Control's widget is not to see it.
bool TQtEventBridge::KeyToCore(TControl* Control, QKeyEvent* Event) {
  TControl* receiver = KeyReceiverOf(Control);
  const QPointer<QWidget> receiverWidget = NativeWidget(receiver);
  const TRawKey key = RawKeyOf(Event);
  const TKeyVerdict verdict = Event->type() == QEvent::KeyPress ? RawKeyDown(Control, key) : RawKeyUp(Control, key);
  if (receiver == Control) return verdict != TKeyVerdict::Native;
  if (verdict == TKeyVerdict::Native && receiverWidget) {
    const std::unique_ptr<QEvent> passed(Event->clone());
    FPassingOn = true;
    QCoreApplication::sendEvent(receiverWidget, passed.get());
    FPassingOn = false;
  }
  return true;
}

// A key event that the form's focused control passed on to the form was handled there already.
bool TQtEventBridge::PassedOnByFocusedControl(TControl* Control, TForm* Form) const {
  if (Control != Form) return false;
  const TControl* focused = ControlOf(QApplication::focusWidget());
  return focused && focused != Form && focused->ParentForm() == Form;
}
