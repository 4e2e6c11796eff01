// Modal showing: the system's disabling of the forms the core keeps from
// input while a modal form is shown, enabled again as it ends, and the modal
// form owned by the form it belongs to.
#include "platform/win32/Backend.h"

namespace {

// The system keeps a disabled window from the mouse and the activation: the
// forms the core keeps from them while Param's form is modal.
BOOL CALLBACK DisableOtherForm(HWND Window, LPARAM Param) {
  auto* modal = reinterpret_cast<TNativeControl*>(Param);
  const TNativeControl* native = NativeOf(Window);
  if (Window != modal->Window && native && IsForm(native) && IsWindowEnabled(Window) &&
      InputRouteOf(native->Control, TInputKind::MouseButton) == TInputRoute::Dropped) {
    EnableWindow(Window, FALSE);
    modal->Disabled.push_back(Window);
  }
  return TRUE;
}

void EnableDisabledForms(TNativeControl* Form) {
  for (HWND window : Form->Disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  Form->Disabled.clear();
}

}  // namespace

// An owned window stays above its owner, goes and comes back with it, and
// Wine marks its X window transient for the owner's, so that a window
// manager stacks it so too.
void Native::SetOwner(TNativeControl* Form, TNativeControl* Owner) {
  if (Form->Window)
    SetWindowValue(Form->Window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner ? Owner->Window : nullptr));
}

void Native::BeginModal(TNativeControl* Form) {
  Form->Modal = true;
  EnumThreadWindows(GetCurrentThreadId(), DisableOtherForm, reinterpret_cast<LPARAM>(Form));
  Show(Form, TShowState::Normal);
}

void Native::EndModal(TNativeControl* Form) {
  // The other forms take input again before this one goes, so the activation
  // passes to one of them and not to another program's window.
  EnableDisabledForms(Form);
  Form->Modal = false;
  Hide(Form);
}
