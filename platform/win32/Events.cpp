// Win32 messages as the core's raw events, in the window procedures: every
// key and mouse message of a form or control goes to the core first, and the
// core's verdict decides who gets a key message after it: the control's own
// procedure (with the character taken for it), the system's window handling
// (its window menu), or nobody. Forms also turn their own messages (close
// box, activation, moves, button notifications, colours) into the core's events.
#include "platform/win32/Backend.h"

#include "platform/core/DeferredEvents.h"

#include <windowsx.h>

#include <functional>
#include <memory>

const wchar_t ControlProperty[] = L"VeskariControl";

namespace {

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
  return Native->Kind == TControlKind::ckForm || Native->Kind == TControlKind::ckLabel ||
         Native->Kind == TControlKind::ckImage;
}

bool IsPress(UINT Message) {
  return Message == WM_LBUTTONDOWN || Message == WM_RBUTTONDOWN || Message == WM_MBUTTONDOWN ||
         Message == WM_XBUTTONDOWN;
}

bool IsKeyMessage(UINT Message) {
  return Message == WM_KEYDOWN || Message == WM_SYSKEYDOWN || Message == WM_KEYUP || Message == WM_SYSKEYUP;
}

// What a window does with a message on its own: a control its class's
// procedure, a form the system's default handling.
WNDPROC OwnProcOf(const TNativeControl* Native) {
  return Native->DefaultProc ? Native->DefaultProc : DefWindowProcW;
}

// A key message through the core. The window that acts on the core's verdict
// is the one the key was for: the window's own, or the modal form's control
// that the core passed the key on to, which gets it as if typed into it.
// Kept: the character taken out of the queue with a key that waited for its turn.
LRESULT KeyToCore(TNativeControl* Native, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam,
                  const MSG* Kept = nullptr) {
  MSG character = Kept ? *Kept : MSG{};
  const TRawKey key = RawKeyOf(Window, Message, WParam, LParam, character, Kept != nullptr);
  const bool down = Message == WM_KEYDOWN || Message == WM_SYSKEYDOWN;
  const TNativeControl* receiver = NativeHandleOf(KeyReceiverOf(Native->Control));
  HWND target = receiver ? receiver->Window : nullptr;
  const WNDPROC proc = receiver ? OwnProcOf(receiver) : DefWindowProcW;
  const TKeyVerdict verdict = down ? RawKeyDown(Native->Control, key) : RawKeyUp(Native->Control, key);
  // The handlers may have taken the window away.
  if (!target || !IsWindow(target)) return 0;
  switch (verdict) {
    case TKeyVerdict::Native: {
      const LRESULT result = CallWindowProcW(proc, target, Message, WParam, LParam);
      // The character that went with the key, taken out of the queue for the core.
      if (character.message && IsWindow(target))
        CallWindowProcW(proc, target, character.message, character.wParam, character.lParam);
      return result;
    }
    case TKeyVerdict::KeyOnly: return CallWindowProcW(proc, target, Message, WParam, LParam);
    case TKeyVerdict::Taken: return 0;
    case TKeyVerdict::SystemMenu: return DefWindowProcW(target, Message, WParam, LParam);
  }
  return 0;
}

// The clipboard's text, as the system's edit pastes it; false when it holds none.
bool ClipboardText(HWND Owner, std::string& Text) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(Owner)) return false;
  bool got = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      Text = Utf8Of(wide);
      got = true;
      GlobalUnlock(data);
    }
  CloseClipboard();
  return got;
}

// The core's share of a mouse message; true when the window went meanwhile.
bool MouseToCore(TNativeControl* Native, UINT Message, WPARAM WParam, LPARAM LParam) {
  TControl* control = Native->Control;
  const std::weak_ptr<void> alive = control->AliveToken();
  switch (Message) {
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

// The window menu of a dialog frame as a popup under its caption, where the
// system opens it. A dialog frame shows no icon for the menu to stay selected
// on, so the system's own keyboard menu would leave the menu loop running
// after Esc closed it, and the next Esc would go to that loop, not to the dialog.
void OpenWindowMenu(HWND Window) {
  POINT at{0, 0};
  ClientToScreen(Window, &at);
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      GetSystemMenu(Window, FALSE), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, at.x, at.y, 0,
      Window, nullptr));
  if (command) PostMessageW(Window, WM_SYSCOMMAND, command, 0);
}

// The brush of a form's colour; without one (the system refused it), the
// device context's own brush in that colour.
HBRUSH BrushOf(const TNativeControl* Native, HDC Dc) {
  if (Native->Brush) return Native->Brush;
  SetDCBrushColor(Dc, Native->Color);
  return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

// While the core defers, the input messages of our windows are kept whole,
// to be handled again at their turn through the window procedure: a key with
// the character TranslateMessage queued behind it, a character (an input
// method's too), the mouse's buttons and wheel, the context menu, an
// activation. Keys and characters go to the control the core names at their
// turn (TKeyTarget). Pastes, close requests and button clicks go to the core,
// which keeps them itself. True when kept.
bool KeptForLater(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!Deferring()) return false;
  std::function<void()> again;
  switch (Message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      MSG character;
      TakeKeyChar(Window, Message, LParam, character);
      const TNativeControl* native = NativeOf(Window);
      again = [target = TKeyTarget(native ? native->Control : nullptr), Message, WParam, LParam, character] {
        const TControl* to = target.Now();
        TNativeControl* receiver = to ? NativeHandleOf(to) : nullptr;
        if (receiver && receiver->Window)
          KeyToCore(receiver, receiver->Window, Message, WParam, LParam, &character);
      };
      break;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
    // An input method's character, which the system's edit types as it comes.
    case WM_IME_CHAR: {
      const TNativeControl* native = NativeOf(Window);
      again = [target = TKeyTarget(native ? native->Control : nullptr), Message, WParam, LParam] {
        const TControl* to = target.Now();
        const TNativeControl* receiver = to ? NativeHandleOf(to) : nullptr;
        if (receiver && receiver->Window) SendMessageW(receiver->Window, Message, WParam, LParam);
      };
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      again = [Window, Message, WParam, LParam] {
        if (IsWindow(Window)) SendMessageW(Window, Message, WParam, LParam);
      };
      break;
    case WM_ACTIVATE:
      // The activation counts only where it still holds at its turn.
      again = [Window, WParam, LParam] {
        const bool in = LOWORD(WParam) != WA_INACTIVE;
        if (IsWindow(Window) && (GetActiveWindow() == Window) == in) SendMessageW(Window, WM_ACTIVATE, WParam, LParam);
      };
      break;
    default: return false;
  }
  return DeferredEvent(std::move(again));
}

}  // namespace

TNativeControl* NativeOf(HWND Window) {
  // Only our own windows carry the property: the system's (an input method's,
  // say) may keep anything in their user data, and a later subclass changes
  // the procedure but not the property.
  return Window ? static_cast<TNativeControl*>(GetPropW(Window, ControlProperty)) : nullptr;
}

LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  TNativeControl* native = NativeOf(Window);
  // No longer ours: the class's own procedure is all the window has.
  if (!native)
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetClassLongPtrW(Window, GCLP_WNDPROC)), Window, Message, WParam,
                           LParam);
  const WNDPROC defaultProc = native->DefaultProc;
  if (KeptForLater(Window, Message, WParam, LParam)) return 0;
  if (Message == WM_SETCURSOR && SetScreenCursorFor(Window)) return TRUE;
  if (Message == WM_SETFOCUS) RawControlFocused(native->Control);
  if (IsKeyMessage(Message)) return KeyToCore(native, Window, Message, WParam, LParam);
  // However the paste comes (Ctrl+V, Shift+Insert, the context menu), the
  // core decides what goes in; a clipboard without text pastes nothing.
  if (Message == WM_PASTE && native->Kind == TControlKind::ckEdit) {
    std::string text;
    if (ClipboardText(Window, text)) RawPaste(native->Control, text);
    return 0;
  }
  if (MouseToCore(native, Message, WParam, LParam)) return 0;
  return CallWindowProcW(defaultProc, Window, Message, WParam, LParam);
}

LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  TNativeControl* native = NativeOf(Window);
  if (!native) return DefWindowProcW(Window, Message, WParam, LParam);
  auto* form = static_cast<TForm*>(native->Control);
  if (KeptForLater(Window, Message, WParam, LParam)) return 0;
  switch (Message) {
    case WM_SETCURSOR:
      // A press on a form kept from input by a modal one: Windows activates
      // the window's modal dialog then, Wine only beeps.
      if (static_cast<SHORT>(LOWORD(LParam)) == HTERROR && IsPress(HIWORD(LParam)) && ModalFormOver(form))
        RawActivated(form);
      if (SetScreenCursorFor(Window)) return TRUE;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: return KeyToCore(native, Window, Message, WParam, LParam);
    case WM_COMMAND:
      if (HIWORD(WParam) == BN_CLICKED && LParam) {
        TNativeControl* child = NativeOf(reinterpret_cast<HWND>(LParam));
        if (child && child->Kind == TControlKind::ckButton) RawButtonClicked(child->Control);
        return 0;
      }
      break;
    // Labels, icons and the corners of the buttons lie on the form's colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto dc = reinterpret_cast<HDC>(WParam);
      SetBkColor(dc, native->Color);
      SetTextColor(dc, ColorRefOf(native->TextColor));
      return reinterpret_cast<LRESULT>(BrushOf(native, dc));
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Window, &client);
      FillRect(reinterpret_cast<HDC>(WParam), &client, BrushOf(native, reinterpret_cast<HDC>(WParam)));
      return 1;
    }
    // The user's colour scheme, system settings or visual style changed: the
    // form's brush is made anew. The first two reach top-level windows only,
    // so the controls hear of them from the form; a visual style's change
    // reaches every window itself.
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      if (Message != WM_THEMECHANGED)
        for (HWND child = GetWindow(Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
          SendMessageW(child, Message, WParam, LParam);
      RawSystemColorsChanged(form);
      break;
    case WM_SYSCOMMAND:
      // Alt+Space, as the system asks for the window menu from the keyboard.
      if ((WParam & 0xFFF0) == SC_KEYMENU && LParam == ' ' && !FrameDressingOf(native->Style).Icon) {
        OpenWindowMenu(Window);
        return 0;
      }
      break;
    case WM_GETICON:
      if (native->LendsIcon)
        return reinterpret_cast<LRESULT>(WParam == ICON_BIG ? ProgramIcon(SM_CXICON, SM_CYICON)
                                                            : ProgramIcon(SM_CXSMICON, SM_CYSMICON));
      break;
    case WM_CLOSE:
      // The close box, Alt+F4 or the window menu ask; the core decides.
      RawCloseRequest(form);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(WParam) == WA_INACTIVE) {
        RawDeactivated(form);
        return 0;
      }
      // The core gives the focus as the system's own handling would: not
      // DefWindowProc's, which would always take it to the window.
      RawActivated(form);
      return 0;
    // Activated, restored from minimised (which may come without a
    // deactivation before it) or shown again: the core passes the focus on.
    case WM_SETFOCUS:
      RawFormFocused(form);
      return 0;
    case WM_SIZE:
      // Restored from minimised with the focus on the window itself, which
      // already had it: no WM_SETFOCUS comes, and the core passes it on here.
      if (WParam != SIZE_MINIMIZED && GetFocus() == Window) RawFormFocused(form);
      [[fallthrough]];
    case WM_MOVE: {
      if (IsIconic(Window)) break;
      RECT outer;
      GetWindowRect(Window, &outer);
      RawFormBoundsChanged(form, TRectKind::Outer,
                           {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top});
      return 0;
    }
    default:
      if (MouseToCore(native, Message, WParam, LParam)) return 0;
      break;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

std::string WithCrBreaks(std::string_view Text) {
  std::string result(Text);
  for (char& c : result)
    if (c == '\n') c = '\r';
  return result;
}

std::string WithLfBreaks(std::string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r') {
      result += Text[i];
      continue;
    }
    result += '\n';
    if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
  }
  return result;
}
