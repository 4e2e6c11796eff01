// The core's rules for what the user does, as the back end reports it: the
// key-up bookkeeping, key preview, Tab, Enter and Space on a focused button,
// clicks and the close box.
#include "platform/Dialogs.h"
#include "platform/common/Native.h"

namespace {

TForm* FormOf(TControl* Control) {
  if (Control->Kind() == TControl::TKind::Form) return static_cast<TForm*>(Control);
  return Control->ParentForm();
}

bool IsButton(const TControl* Control) {
  return Control->Kind() == TControl::TKind::Button;
}

}  // namespace

// A button held down by Space goes up unclicked once the Space is let go of
// elsewhere, the focus moves on or the mouse is pressed.
void ReleaseSpaceButton(TForm* Form) {
  if (TControl* button = Form->FSpaceButton) {
    Form->FSpaceButton = nullptr;
    Native::SetPressed(button->Native(), false);
  }
}

bool RawKeyDown(TControl* Target, const TRawKey& Key) {
  TForm* form = FormOf(Target);
  if (!form) return false;
  if (!Key.Repeat) form->FPressedKeys.insert(Key.Identity);
  if (Key.Code == VK_TAB) {
    ReleaseSpaceButton(form);
    form->FocusNext((Key.Shift & ssShift) != 0);
    return true;
  }
  if (!IsButton(Target)) return false;
  // A held key clicks once: auto-repeat presses do nothing.
  if (Key.Code == VK_RETURN) {
    if (!Key.Repeat) static_cast<TButton*>(Target)->Click();
    return true;
  }
  if (Key.Code == VK_SPACE) {
    if (!Key.Repeat) {
      form->FSpaceButton = Target;
      Native::SetPressed(Target->Native(), true);
    }
    return true;
  }
  return false;
}

bool RawKeyPress(TControl* Target, char Char) {
  TForm* form = FormOf(Target);
  if (!form || Char == 0) return false;
  const std::weak_ptr<void> alive = Target->AliveToken();
  char key = Char;
  if (Target != form && form->KeyPreview() && form->OnKeyPress) form->OnKeyPress(form, key);
  if (alive.expired()) return true;
  if (key && Target->OnKeyPress) Target->OnKeyPress(Target, key);
  return alive.expired() || key == 0;
}

bool RawKeyUp(TControl* Target, const TRawKey& Key) {
  TForm* form = FormOf(Target);
  if (!form) return false;
  // Auto-repeat may come as release and press pairs; only the real release counts.
  if (Key.Repeat) return true;
  if (form->FPressedKeys.erase(Key.Identity) == 0) return true;

  const std::weak_ptr<void> alive = Target->AliveToken();
  const bool spaceClick = Key.Code == VK_SPACE && form->FSpaceButton == Target;
  if (Key.Code == VK_SPACE) ReleaseSpaceButton(form);
  Word key = Key.Code;
  bool stopped = false;
  if (Target != form && form->KeyPreview() && form->OnKeyUp) {
    const Word given = key;
    form->OnKeyUp(form, key, Key.Shift);
    if (alive.expired()) return true;
    // A form handler that clears the key keeps it from the control.
    stopped = key == 0 && given != 0;
  }
  if (!stopped && Target->OnKeyUp) Target->OnKeyUp(Target, key, Key.Shift);
  // The button clicks after the key-up handlers, as a native button does.
  if (spaceClick && !alive.expired()) static_cast<TButton*>(Target)->Click();
  return true;
}

void RawMouseDown(TControl* Target, TMouseButton Button) {
  if (TForm* form = FormOf(Target)) ReleaseSpaceButton(form);
  if (Button == TMouseButton::mbLeft) Target->FLeftButtonDown = true;
}

void RawMouseUp(TControl* Target, TMouseButton Button, bool Inside) {
  if (Button != TMouseButton::mbLeft || !Target->FLeftButtonDown) return;
  Target->FLeftButtonDown = false;
  // Buttons report their clicks themselves.
  if (Inside && !IsButton(Target) && Target->OnClick) Target->OnClick(Target);
}

void RawButtonClicked(TControl* Target) {
  if (IsButton(Target)) static_cast<TButton*>(Target)->Click();
}

void RawDeactivated(TForm* Form) {
  // Keys that go up while another window has the focus were never seen here.
  Form->FPressedKeys.clear();
  ReleaseSpaceButton(Form);
}

void RawCloseBox(TForm* Form) {
  Form->Close();
}

void RawFormMoved(TForm* Form, int Left, int Top, int Width, int Height) {
  Form->StoreBounds(Left, Top, Width, Height);
}
