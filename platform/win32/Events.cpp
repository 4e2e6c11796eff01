// The window procedures: every key, character and mouse message of a form or
// control goes to the core as a raw event first; what the core took goes no
// further. Forms also turn their own messages (close box, activation, moves,
// button notifications, colours) into the core's events.
#include "platform/win32/Win32Backend.h"

#include <windowsx.h>

#include <memory>
#include <utility>

const wchar_t FormClassName[] = L"VeskariForm";

namespace {

TRawKey RawKeyOf(WPARAM WParam, LPARAM LParam, bool Down) {
  // The scan code and the extended-key bit name the physical key; a message
  // made without them falls back to the virtual key.
  const int scan = static_cast<int>((static_cast<DWORD>(LParam) >> 16) & 0x1FF);
  const int identity = scan ? scan : 0x10000 | static_cast<int>(WParam & 0xFFFF);
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  const bool repeat = Down && (static_cast<DWORD>(LParam) & (1u << 30)) != 0;
  return {identity, static_cast<Word>(WParam), shift, repeat};
}

TMouseButton MouseButtonOf(UINT Message) {
  switch (Message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP: return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
  }
}

// Controls that do not take the mouse themselves: the form and static controls.
bool CapturesForCore(const TNativeControl* Native) {
  return Native->Kind == TControl::TKind::Form || Native->Kind == TControl::TKind::Label ||
         Native->Kind == TControl::TKind::Image;
}

// Set when the core took a key down: the character it gives goes to the core but not to the control.
bool KeyDownTaken = false;

// The core's share of a message; true when it took the message, which then goes no further.
bool ToCore(TNativeControl* Native, UINT Message, WPARAM WParam, LPARAM LParam) {
  TControl* control = Native->Control;
  const std::weak_ptr<void> alive = control->AliveToken();
  switch (Message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Alt+Space opens the window's menu, whatever has the focus; the core
      // must not take it for a button's Space.
      if (Message == WM_SYSKEYDOWN && WParam == VK_SPACE && (LParam & (1 << 29))) return false;
      const bool taken = RawKeyDown(control, RawKeyOf(WParam, LParam, true));
      KeyDownTaken = taken;
      return taken || alive.expired();
    }
    case WM_CHAR: {
      const bool keyTaken = std::exchange(KeyDownTaken, false);
      bool taken = false;
      // The core's key-press handlers take one 8-bit character: ASCII only.
      if (WParam > 0 && WParam < 128) taken = RawKeyPress(control, static_cast<char>(WParam));
      return taken || keyTaken || alive.expired();
    }
    case WM_KEYUP: return RawKeyUp(control, RawKeyOf(WParam, LParam, false)) || alive.expired();
    case WM_SYSKEYUP:
      // The system's own use of the release (Alt or F10 opening the window menu) stays.
      RawKeyUp(control, RawKeyOf(WParam, LParam, false));
      return alive.expired();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      // A release outside is no click, so the release must come here wherever it is.
      if (CapturesForCore(Native) && GetCapture() != Native->Window) SetCapture(Native->Window);
      RawMouseDown(control, MouseButtonOf(Message));
      return alive.expired();
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      RECT client;
      GetClientRect(Native->Window, &client);
      const POINT point{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
      const bool inside = PtInRect(&client, point) != FALSE;
      // Let go before the handlers run: one of them may show a dialog.
      if (CapturesForCore(Native) && GetCapture() == Native->Window &&
          (WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
        ReleaseCapture();
      RawMouseUp(control, MouseButtonOf(Message), inside);
      return alive.expired();
    }
    default: return false;
  }
}

}  // namespace

TNativeControl* NativeOf(HWND Window) {
  if (!Window) return nullptr;
  // Only our own windows hold a record: the system's (an input method's, say)
  // may keep anything in their user data.
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Window, GWLP_WNDPROC));
  if (proc != FormProc && proc != ControlProc) return nullptr;
  return reinterpret_cast<TNativeControl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  TNativeControl* native = NativeOf(Window);
  if (!native) return DefWindowProcW(Window, Message, WParam, LParam);
  const WNDPROC defaultProc = native->DefaultProc;
  if (Message == WM_SETCURSOR && SetScreenCursorFor(Window)) return TRUE;
  if (ToCore(native, Message, WParam, LParam)) return 0;
  return CallWindowProcW(defaultProc, Window, Message, WParam, LParam);
}

LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  TNativeControl* native = NativeOf(Window);
  if (!native) return DefWindowProcW(Window, Message, WParam, LParam);
  auto* form = static_cast<TForm*>(native->Control);
  switch (Message) {
    case WM_SETCURSOR:
      if (SetScreenCursorFor(Window)) return TRUE;
      break;
    case WM_COMMAND:
      if (HIWORD(WParam) == BN_CLICKED && LParam) {
        TNativeControl* child = NativeOf(reinterpret_cast<HWND>(LParam));
        if (child && child->Kind == TControl::TKind::Button) RawButtonClicked(child->Control);
        return 0;
      }
      break;
    // Labels, icons and the corners of the buttons lie on the form's colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto dc = reinterpret_cast<HDC>(WParam);
      SetBkColor(dc, native->Color);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(native->Brush);
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Window, &client);
      FillRect(reinterpret_cast<HDC>(WParam), &client, native->Brush);
      return 1;
    }
    case WM_CLOSE:
      // The close box asks the form to close; the form decides.
      RawCloseBox(form);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(WParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        native->LastFocus = focus && IsChild(Window, focus) ? focus : nullptr;
        RawDeactivated(form);
        return 0;
      }
      // The control that had the focus gets it back, as in a dialog.
      if (native->LastFocus && IsWindow(native->LastFocus) && IsChild(Window, native->LastFocus) &&
          IsWindowVisible(native->LastFocus) && IsWindowEnabled(native->LastFocus)) {
        ::SetFocus(native->LastFocus);
        return 0;
      }
      break;
    case WM_SIZE:
    case WM_MOVE: {
      if (IsIconic(Window)) break;
      RECT outer;
      GetWindowRect(Window, &outer);
      RawFormMoved(form, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
      return 0;
    }
    default:
      if (ToCore(native, Message, WParam, LParam)) return 0;
      break;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

void RegisterFormClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, SystemResource(IDC_ARROW));
  windowClass.hIcon = LoadIconW(nullptr, SystemResource(IDI_APPLICATION));
  // The form paints its own colour (WM_ERASEBKGND).
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = FormClassName;
  RegisterClassExW(&windowClass);
}

void UnregisterFormClass() {
  UnregisterClassW(FormClassName, GetModuleHandleW(nullptr));
}

std::string WithCrLf(std::string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (const char c : Text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string WithoutCrLf(std::string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (!(Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')) result += Text[i];
  return result;
}
