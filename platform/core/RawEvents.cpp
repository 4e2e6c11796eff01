// The core's rules for what the user does, as the back end reports it: the
// key-up bookkeeping, auto-repeat, key preview, the characters of keys, Tab,
// Enter and Space on a focused button, the system's window-menu keys, clicks,
// the focus given back, the activation, close requests, bounds changes, and
// the input that a modal form takes from the others, and what a paste puts in.
// While the core defers, what would run the program's handlers is kept for
// its turn.
#include "platform/Dialogs.h"
#include "platform/core/RawEvents.h"
#include "platform/core/DeferredEvents.h"
#include "platform/core/ControlState.h"

namespace {

bool IsButton(const TControl* Control) {
  return Control->Kind() == TControlKind::ckButton;
}

// Runs the key-press handlers for Char, the form's first (key preview); true
// when a handler cleared it.
bool KeyPressTaken(TControl* Target, TForm* Form, char Char) {
  const std::weak_ptr<void> alive = Target->AliveToken();
  char key = Char;
  if (Target != Form && Form->KeyPreview() && Form->OnKeyPress) Form->OnKeyPress(Form, key);
  if (alive.expired()) return true;
  if (key && Target->OnKeyPress) Target->OnKeyPress(Target, key);
  return alive.expired() || key == 0;
}

// What the back end did not keep itself while the core defers (DeferredEvents.h)
// is kept here, for its target if that still exists then: nothing runs a
// handler during a blocking call's wait. True when kept.
template <class TTarget, class THandle>
bool KeptForLater(TTarget* Target, THandle Handle) {
  const std::weak_ptr<void> alive = Target->AliveToken();
  return DeferredEvent([alive, Target, Handle] {
    if (!alive.expired()) Handle(Target);
  });
}

// A key kept for later goes where the system would send it at its turn (TKeyTarget).
bool KeyKeptForLater(TControl* Target, const TRawKey& Key, bool Down) {
  if (!Deferring()) return false;
  return DeferredEvent([target = TKeyTarget(Target), Key, Down] {
    TControl* to = target.Now();
    if (!to) return;
    if (Down)
      RawKeyDown(to, Key);
    else
      RawKeyUp(to, Key);
  });
}

}  // namespace

// A button held down by Space goes up unclicked once the Space is let go of
// elsewhere, the focus moves on or the mouse is pressed.
void ReleaseSpaceButton(TForm* Form) {
  TControlState& state = StateOf(*Form);
  if (TControl* button = state.SpaceButton) {
    state.SpaceButton = nullptr;
    Native::SetPressed(NativeHandleOf(button), false);
  }
}

TKeyVerdict RawKeyDown(TControl* Target, const TRawKey& Key) {
  if (KeyKeptForLater(Target, Key, true)) return TKeyVerdict::Taken;
  // Typed before the system moved the focus to the modal form, or while the
  // system still lets another form have it: the key is the modal form's, and
  // the other form's control never acts on it. The verdict is for the modal
  // form's control, which the back end has act on the key (KeyReceiverOf), so
  // a field there keeps what is typed.
  if (InputRouteOf(Target, TInputKind::Key) == TInputRoute::ToModalForm)
    return RawKeyDown(KeyReceiverOf(Target), Key);
  TForm* form = FormOf(Target);
  if (!form) return TKeyVerdict::Native;
  TControlState& state = StateOf(*form);
  if (!Key.Repeat) state.PressedKeys.insert(Key.Identity);
  // Alt+Space opens the window's menu, whatever has the focus: never a button's Space.
  if (Key.System && Key.Code == vkSpace) return TKeyVerdict::SystemMenu;

  const std::weak_ptr<void> alive = Target->AliveToken();
  TKeyVerdict verdict = TKeyVerdict::Native;
  if (Key.Code == vkTab) {
    ReleaseSpaceButton(form);
    form->FocusNext((Key.Shift & ssShift) != 0);
    verdict = TKeyVerdict::Taken;
  } else if (IsButton(Target) && Key.Code == vkReturn) {
    // A held key clicks once: auto-repeat presses do nothing.
    if (!Key.Repeat) static_cast<TButton*>(Target)->Click();
    verdict = TKeyVerdict::Taken;
  } else if (IsButton(Target) && Key.Code == vkSpace) {
    if (!Key.Repeat) {
      state.SpaceButton = Target;
      Native::SetPressed(NativeHandleOf(Target), true);
    }
    verdict = TKeyVerdict::Taken;
  }
  if (alive.expired()) return TKeyVerdict::Taken;
  // The character still reaches the key-press handlers when the core took
  // the key, but never the native control.
  if (Key.Char && KeyPressTaken(Target, form, Key.Char)) {
    if (alive.expired()) return TKeyVerdict::Taken;
    if (verdict == TKeyVerdict::Native) verdict = TKeyVerdict::KeyOnly;
  }
  return verdict;
}

TKeyVerdict RawKeyUp(TControl* Target, const TRawKey& Key) {
  if (KeyKeptForLater(Target, Key, false)) return TKeyVerdict::Taken;
  if (InputRouteOf(Target, TInputKind::Key) == TInputRoute::ToModalForm) return RawKeyUp(KeyReceiverOf(Target), Key);
  TForm* form = FormOf(Target);
  if (!form) return TKeyVerdict::Native;
  // The system's own use of the release (Alt or F10 opening the window menu) stays.
  const TKeyVerdict done = Key.System ? TKeyVerdict::SystemMenu : TKeyVerdict::Taken;
  // Auto-repeat may come as release and press pairs; only the real release counts.
  if (Key.Repeat) return done;
  TControlState& state = StateOf(*form);
  if (state.PressedKeys.erase(Key.Identity) == 0) return done;

  const std::weak_ptr<void> alive = Target->AliveToken();
  const bool spaceClick = Key.Code == vkSpace && state.SpaceButton == Target;
  if (Key.Code == vkSpace) ReleaseSpaceButton(form);
  Word key = Key.Code;
  bool stopped = false;
  if (Target != form && form->KeyPreview() && form->OnKeyUp) {
    const Word given = key;
    form->OnKeyUp(form, key, Key.Shift);
    if (alive.expired()) return TKeyVerdict::Taken;
    // A form handler that clears the key keeps it from the control.
    stopped = key == 0 && given != 0;
  }
  if (!stopped && Target->OnKeyUp) Target->OnKeyUp(Target, key, Key.Shift);
  if (alive.expired()) return TKeyVerdict::Taken;
  // The button clicks after the key-up handlers, as a native button does.
  if (spaceClick) static_cast<TButton*>(Target)->Click();
  return alive.expired() ? TKeyVerdict::Taken : done;
}

void RawMouseDown(TControl* Target, TMouseButton Button) {
  if (KeptForLater(Target, [Button](TControl* target) { RawMouseDown(target, Button); })) return;
  if (InputRouteOf(Target, TInputKind::MouseButton) == TInputRoute::Dropped) return;
  if (TForm* form = FormOf(Target)) ReleaseSpaceButton(form);
  if (Button == TMouseButton::mbLeft) StateOf(*Target).LeftButtonDown = true;
}

void RawMouseUp(TControl* Target, TMouseButton Button, bool Inside) {
  if (KeptForLater(Target, [Button, Inside](TControl* target) { RawMouseUp(target, Button, Inside); })) return;
  if (InputRouteOf(Target, TInputKind::MouseButton) == TInputRoute::Dropped) return;
  TControlState& state = StateOf(*Target);
  if (Button != TMouseButton::mbLeft || !state.LeftButtonDown) return;
  state.LeftButtonDown = false;
  // Buttons report their clicks themselves.
  if (Inside && !IsButton(Target) && Target->OnClick) Target->OnClick(Target);
}

void RawButtonClicked(TControl* Target) {
  if (KeptForLater(Target, [](TControl* target) { RawButtonClicked(target); })) return;
  if (IsButton(Target) && InputRouteOf(Target, TInputKind::MouseButton) != TInputRoute::Dropped)
    static_cast<TButton*>(Target)->Click();
}

void RawDeactivated(TForm* Form) {
  if (KeptForLater(Form, [](TForm* form) { RawDeactivated(form); })) return;
  // Keys that go up while another window has the focus were never seen here.
  StateOf(*Form).PressedKeys.clear();
  ReleaseSpaceButton(Form);
}

void RawControlFocused(TControl* Control) {
  if (TForm* form = Control->ParentForm(); form && form != Control) StateOf(*form).FocusedControl = Control;
}

void RawFormFocused(TForm* Form) {
  // As a dialog does: whatever brings the window back, the focus goes where it was.
  if (TControl* control = StateOf(*Form).FocusedControl) Native::SetFocus(NativeHandleOf(control));
}

void RawActivated(TForm* Form) {
  // It counts only where it still holds at its turn.
  if (KeptForLater(Form, [](TForm* form) {
        if (Native::ActiveForm() == form) RawActivated(form);
      }))
    return;
  // A form kept from input passes the activation on to the modal form.
  if (InputRouteOf(Form, TInputKind::Activation) == TInputRoute::ToModalForm) {
    Native::Activate(NativeHandleOf(ModalFormOver(Form)));
    return;
  }
  // Activated with the focus on none of its controls (a system reports the
  // activation before it moves the focus), the focus goes where it was, else
  // to the window itself.
  if (!Form->ActiveControl()) {
    TControl* had = StateOf(*Form).FocusedControl;
    Native::SetFocus(NativeHandleOf(had ? had : Form));
  }
  SelectFieldText(Form->ActiveControl());
}

void RawCloseRequest(TForm* Form) {
  if (KeptForLater(Form, [](TForm* form) { RawCloseRequest(form); })) return;
  if (InputRouteOf(Form, TInputKind::CloseRequest) == TInputRoute::Dropped) return;
  Form->Close();
}

std::string PastedLine(std::string_view Pasted) {
  return std::string(Pasted.substr(0, Pasted.find_first_of("\r\n")));
}

void RawPaste(TControl* Target, std::string_view Pasted) {
  if (!Target || Target->Kind() != TControlKind::ckEdit) return;
  if (KeptForLater(Target, [text = std::string(Pasted)](TControl* target) { RawPaste(target, text); })) return;
  if (InputRouteOf(Target, TInputKind::Paste) == TInputRoute::Dropped) return;
  if (TNativeControl* native = NativeHandleOf(Target)) Native::ReplaceSelection(native, PastedLine(Pasted));
}

void RawFormBoundsChanged(TForm* Form, TRectKind Kind, const TRect& Rect) {
  // The core's own moves come back from some systems; they change nothing.
  if (StateOf(*Form).PlacingBounds) return;
  const TFrameMetrics frame = Form->Frame();
  TRect outer = Rect;
  if (Kind == TRectKind::Client)
    outer = {Rect.Left - frame.Border, Rect.Top - frame.CaptionHeight - frame.Border, Rect.Width + 2 * frame.Border,
             Rect.Height + frame.CaptionHeight + 2 * frame.Border};
  Form->StoreBounds(outer.Left, outer.Top, outer.Width, outer.Height);
}

void RawSystemColorsChanged(TForm* Form) {
  // The back end resolved a system colour when it was set; the new scheme's
  // colour for it is asked for again, text colour and all.
  Form->SetColor(Form->Color());
}
