// Forms shown and hidden in the core's show states, minimised, restored and
// activated, as the system's show commands; and the show state the
// program's starter asked for.
#include "platform/win32/Backend.h"

namespace {

// The system's show command for a state of the core's.
int ShowCommandOf(TShowState State) {
  switch (State) {
    case TShowState::Normal: return SW_SHOWNORMAL;
    case TShowState::NormalInactive: return SW_SHOWNOACTIVATE;
    case TShowState::Minimized: return SW_SHOWMINIMIZED;
    case TShowState::MinimizedInactive: return SW_SHOWMINNOACTIVE;
    case TShowState::Maximized: return SW_SHOWMAXIMIZED;
    case TShowState::Hidden: return SW_HIDE;
  }
  return SW_SHOWNORMAL;
}

}  // namespace

void Native::Show(TNativeControl* Handle, TShowState State) {
  if (!Handle->Window) return;
  const int command = State == TShowState::Normal ? SW_SHOW : ShowCommandOf(State);
  ShowWindow(Handle->Window, command);
  // Showing activates the window; only one shown behind another program's
  // needs more. A window started minimised or inactive stays so.
  if (IsForm(Handle) && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && IsWindowVisible(Handle->Window) &&
      !IsIconic(Handle->Window) && GetForegroundWindow() != Handle->Window)
    SetForegroundWindow(Handle->Window);
}

void Native::Hide(TNativeControl* Handle) {
  if (Handle->Window) ShowWindow(Handle->Window, SW_HIDE);
}

// How the program's starter asked its window to be shown (a shortcut's "Run"
// setting, start /min). Windows answers SW_SHOWDEFAULT with it; Wine does
// not, so it is read here.
TShowState Native::StarterShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return TShowState::Normal;
  switch (startup.wShowWindow) {
    case SW_HIDE: return TShowState::Hidden;
    case SW_SHOWMINIMIZED: return TShowState::Minimized;
    case SW_SHOWMAXIMIZED: return TShowState::Maximized;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: return TShowState::NormalInactive;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: return TShowState::MinimizedInactive;
    default: return TShowState::Normal;
  }
}

bool Native::Visible(const TNativeControl* Handle) {
  return Handle->Window && IsWindowVisible(Handle->Window);
}

void Native::Activate(TNativeControl* Handle) {
  if (!Handle->Window || !IsWindowVisible(Handle->Window)) return;
  // Activating leaves a minimised window minimised, and nothing of it to answer.
  if (IsIconic(Handle->Window)) ShowWindow(Handle->Window, SW_RESTORE);
  SetForegroundWindow(Handle->Window);
  SetActiveWindow(Handle->Window);
}

bool Native::Minimized(const TNativeControl* Handle) {
  return Handle->Window && IsIconic(Handle->Window);
}

void Native::Restore(TNativeControl* Handle) {
  if (Handle->Window && IsIconic(Handle->Window)) ShowWindow(Handle->Window, SW_RESTORE);
}

TForm* Native::ActiveForm() {
  const TNativeControl* native = NativeOf(GetActiveWindow());
  return native && IsForm(native) ? static_cast<TForm*>(native->Control) : nullptr;
}
