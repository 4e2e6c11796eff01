// Forms and controls for assistive technology: a form keeps the role the
// core gives it, which a window of our own class cannot tell the system; the
// controls' roles follow their kind, and their names are what the system's
// accessibility reads: a window's own text, or for an edit the static
// control before it, a hidden label made for the purpose.
#include "platform/win32/Backend.h"

void Native::SetAccessibleRole(TNativeControl* Handle, TAccessibleRole Role) {
  Handle->AccessibleRole = Role;
}

// The system's accessibility names an edit by the static control just before
// it in the z-order, hidden or not; a button, a label and a window by their
// own text. So an edit with a name gets a hidden label of that text there.
void Native::SetAccessibleName(TNativeControl* Handle, const std::string& Name) {
  if (!Handle->Window || Handle->Kind != TControlKind::ckEdit) return;
  const std::wstring text = WideOf(Name);
  if (!Handle->NameLabel) {
    if (text.empty()) return;
    Handle->NameLabel = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                        GetParent(Handle->Window), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!Handle->NameLabel) return;
    HWND before = GetWindow(Handle->Window, GW_HWNDPREV);
    SetWindowPos(Handle->NameLabel, before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  } else {
    SetWindowTextW(Handle->NameLabel, text.c_str());
  }
}

TAccessibleView Native::AccessibleView(const TNativeControl* Handle) {
  TAccessibleView view{Handle->AccessibleRole, "", Handle->Modal};
  if (!Handle->Window) return view;
  HWND named = Handle->Window;
  switch (Handle->Kind) {
    case TControlKind::ckForm: break;
    case TControlKind::ckButton: view.Role = TAccessibleRole::PushButton; break;
    case TControlKind::ckLabel: view.Role = TAccessibleRole::Label; break;
    case TControlKind::ckImage: view.Role = TAccessibleRole::Image; break;
    case TControlKind::ckEdit: {
      view.Role = TAccessibleRole::Text;
      // The first static control before it, as the system's accessibility looks for it.
      named = nullptr;
      wchar_t className[16];
      for (HWND window = GetWindow(Handle->Window, GW_HWNDPREV); window && !named;
           window = GetWindow(window, GW_HWNDPREV))
        if (GetClassNameW(window, className, 16) && lstrcmpiW(className, L"STATIC") == 0) named = window;
      break;
    }
  }
  if (named && Handle->Kind != TControlKind::ckImage) view.Name = WithLfBreaks(Utf8Of(WideTextOf(named)));
  return view;
}
