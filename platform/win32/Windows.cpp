// The core's native windows as Win32 windows: forms of the back end's own
// class, BUTTON, EDIT and STATIC controls subclassed so that their key and
// mouse messages reach the core first (Events.cpp), each marked as ours by a
// window property. A form is placed by its outer rectangle, a control in its
// form's client area. Their colours are in Colors.cpp, their names and roles
// for assistive technology in Accessibility.cpp, their show states in
// ShowStates.cpp and modal showing in Modal.cpp.
#include "platform/win32/Backend.h"

#include <utility>

namespace {

void SetWindowFont(HWND Window, HFONT Font) {
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
}

// The font a control draws with: its own, else its form's.
HFONT FontOf(const TNativeControl* Handle) {
  if (Handle->Font) return Handle->Font;
  if (Handle->Parent && Handle->Parent->Font) return Handle->Parent->Font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int NextControlId = 100;

// A window just made, marked as ours; false with Failure set when the system refused it.
bool Made(TNativeControl* Native, std::string& Failure) {
  if (Native->Window && SetPropW(Native->Window, ControlProperty, Native)) return true;
  // Wine without a display to reach refuses the window without an error code.
  const DWORD error = GetLastError();
  Failure = "cannot create a window: " +
            (error ? SystemErrorText(error) : std::string("the system gave no reason (no display to reach?)"));
  if (Native->Window) DestroyWindow(Native->Window);
  delete Native;
  return false;
}

// The icon and the window menu of a frame as the core dresses it: the
// program's icon or none, and the system's whole menu or Close alone.
// Wine's X11 driver takes the icon for a window manager's frame from what
// the window answers WM_GETICON with while WM_SETICON runs, and its own logo
// when that is none: a frame without an icon of its own lends the program's
// to the window manager then, and has none again afterwards.
void DressFrame(HWND Window, const TFrameDressing& Dressing) {
  HICON big = Dressing.Icon ? ProgramIcon(SM_CXICON, SM_CYICON) : nullptr;
  HICON small = Dressing.Icon ? ProgramIcon(SM_CXSMICON, SM_CYSMICON) : nullptr;
  TNativeControl* native = NativeOf(Window);
  if (native) native->LendsIcon = !Dressing.Icon;
  SendMessageW(Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (native) native->LendsIcon = false;
  if (Dressing.FullWindowMenu) {
    GetSystemMenu(Window, TRUE);
    return;
  }
  HMENU menu = GetSystemMenu(Window, FALSE);
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
    if (!Dressing.CloseBox || GetMenuItemID(menu, i) != SC_CLOSE)
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
}

void PlaceWindow(HWND Window, const TRect& Bounds) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  if (!IsWindowVisible(Window)) flags |= SWP_NOREDRAW | SWP_NOCOPYBITS;
  SetWindowPos(Window, nullptr, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height, flags);
}

}  // namespace

// SetWindowLongPtrW answers with the value it replaced, which may be 0 for a
// style word; only the error code tells a refusal.
bool SetWindowValue(HWND Window, int Index, LONG_PTR Value) {
  SetLastError(ERROR_SUCCESS);
  return SetWindowLongPtrW(Window, Index, Value) || GetLastError() == ERROR_SUCCESS;
}

std::pair<DWORD, DWORD> FrameStylesOf(const TFrameDressing& Dressing) {
  // The caption's boxes and its icon need the window menu's style; a fixed
  // frame is the system's dialog frame, which also drops the icon.
  DWORD style = WS_OVERLAPPED | WS_CAPTION;
  if (Dressing.CloseBox || Dressing.MinimizeBox || Dressing.MaximizeBox || Dressing.Icon) style |= WS_SYSMENU;
  if (Dressing.MinimizeBox) style |= WS_MINIMIZEBOX;
  if (Dressing.MaximizeBox) style |= WS_MAXIMIZEBOX;
  if (Dressing.Sizeable) style |= WS_THICKFRAME;
  const DWORD exStyle = Dressing.Sizeable || Dressing.Icon ? 0 : WS_EX_DLGMODALFRAME;
  return {style, exStyle};
}

// Takes Font for Handle, and for a form's controls too.
void ApplyFont(TNativeControl* Handle, HFONT Font) {
  HFONT old = std::exchange(Handle->Font, Font);
  if (Handle->Window) {
    SetWindowFont(Handle->Window, Font);
    if (IsForm(Handle))
      for (HWND child = GetWindow(Handle->Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const TNativeControl* native = NativeOf(child);
        if (!native || !native->Font) SetWindowFont(child, Font);
      }
  }
  if (old) DeleteObject(old);
}

HWND NativeWindow(const TControl* Control) {
  const TNativeControl* native = NativeHandleOf(Control);
  return native ? native->Window : nullptr;
}

std::string SystemErrorText(DWORD Error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length ? std::wstring(text, length) : std::wstring();
  if (text) LocalFree(text);
  // One line: the system ends its messages with a full stop and a line break.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.pop_back();
  const std::string code = "error " + std::to_string(Error);
  return message.empty() ? code : Utf8Of(message) + " (" + code + ")";
}

TNativeControl* Native::Create(TControl* Control, TControlKind Kind, TNativeControl* Parent, std::string& Failure) {
  auto* native = new TNativeControl;
  native->Control = Control;
  native->Kind = Kind;
  native->Parent = Parent;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (Kind == TControlKind::ckForm) {
    const TFrameDressing dressing = FrameDressingOf(native->Style);
    const auto [style, exStyle] = FrameStylesOf(dressing);
    SetLastError(ERROR_SUCCESS);
    native->Window = CreateWindowExW(exStyle, FormClassName, L"", style | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);
    if (!Made(native, Failure)) return nullptr;
    DressFrame(native->Window, dressing);
    SetColor(native, clBtnFace);
    return native;
  }
  const wchar_t* className = L"STATIC";
  DWORD style = WS_VISIBLE;
  DWORD exStyle = 0;
  switch (Kind) {
    case TControlKind::ckForm: break;
    case TControlKind::ckButton:
      className = L"BUTTON";
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
    case TControlKind::ckEdit:
      className = L"EDIT";
      style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    // SS_NOTIFY: a static control takes its own clicks instead of letting them through to the form.
    case TControlKind::ckLabel: style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY; break;
    case TControlKind::ckImage: style |= SS_ICON | SS_NOTIFY; break;
  }
  HWND parent = Parent ? Parent->Window : nullptr;
  style |= parent ? WS_CHILD : WS_POPUP;
  SetLastError(ERROR_SUCCESS);
  native->Window = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent,
                                   parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId++)) : nullptr,
                                   instance, nullptr);
  if (!Made(native, Failure)) return nullptr;
  // Not subclassed, the control's keys and clicks would never reach the core.
  SetLastError(ERROR_SUCCESS);
  native->DefaultProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(native->Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc)));
  if (!native->DefaultProc) {
    Failure = "cannot subclass a control: " + SystemErrorText(GetLastError());
    RemovePropW(native->Window, ControlProperty);
    DestroyWindow(native->Window);
    delete native;
    return nullptr;
  }
  if (Parent && Parent->Font) SetWindowFont(native->Window, Parent->Font);
  if (Kind == TControlKind::ckEdit) SendMessageW(native->Window, EM_LIMITTEXT, 32767, 0);
  return native;
}

void Native::Destroy(TNativeControl* Handle) {
  if (!Handle) return;
  if (HWND window = Handle->Window) {
    // The messages of its destruction are no longer the core's: the control is going.
    RemovePropW(window, ControlProperty);
    if (Handle->NameLabel && IsWindow(Handle->NameLabel)) DestroyWindow(Handle->NameLabel);
    // Our procedure steps out, unless a later subclass lies on top of it (or
    // the system refuses); then ours, with the property gone, passes
    // everything on to the class's own.
    if (Handle->DefaultProc &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &ControlProc)
      SetWindowValue(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Handle->DefaultProc));
    DestroyWindow(window);
  }
  if (Handle->Font) DeleteObject(Handle->Font);
  if (Handle->Brush) DeleteObject(Handle->Brush);
  delete Handle;
}

void Native::SetControlBounds(TNativeControl* Handle, const TRect& Bounds) {
  if (Handle->Window) PlaceWindow(Handle->Window, Bounds);
}

void Native::SetFormBounds(TNativeControl* Handle, const TFormRects& Rects) {
  // A Win32 window is placed by its outer rectangle, frame and all.
  if (Handle->Window) PlaceWindow(Handle->Window, Rects.Outer);
}

void Native::SetText(TNativeControl* Handle, const std::string& Text) {
  if (!Handle->Window || Handle->Kind == TControlKind::ckImage) return;
  const std::string text = Handle->Kind == TControlKind::ckLabel ? WithCrBreaks(Text) : Text;
  SetWindowTextW(Handle->Window, WideOf(text).c_str());
}

std::wstring WideTextOf(HWND Window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string Native::Text(const TNativeControl* Handle) {
  if (!Handle->Window || Handle->Kind == TControlKind::ckImage) return "";
  const std::string narrow = Utf8Of(WideTextOf(Handle->Window));
  return Handle->Kind == TControlKind::ckLabel ? WithLfBreaks(narrow) : narrow;
}

void Native::SetFont(TNativeControl* Handle, const std::string& Name, int Height) {
  HFONT font = CreateDrawnFont(Name, Height);
  // Refused (the system's drawing objects used up): the control keeps the
  // font it draws with, its own, its form's or the stock one, rather than
  // falling back to the system's bitmap font.
  if (!font) return;
  ApplyFont(Handle, font);
  Handle->FontName = Name;
}

std::string Native::FontName(const TNativeControl* Handle) {
  if (!Handle->Font && Handle->Parent) return Native::FontName(Handle->Parent);
  if (!Handle->FontName.empty()) return Handle->FontName;
  LOGFONTW font{};
  if (!GetObjectW(FontOf(Handle), sizeof font, &font)) return "";
  return Utf8Of(font.lfFaceName);
}

void Native::SetIcon(TNativeControl* Handle, TSystemIcon Icon) {
  if (!Handle->Window || Handle->Kind != TControlKind::ckImage) return;
  const wchar_t* id = nullptr;
  switch (Icon) {
    case TSystemIcon::None: break;
    case TSystemIcon::Warning: id = SystemResource(IDI_WARNING); break;
    case TSystemIcon::Error: id = SystemResource(IDI_ERROR); break;
    case TSystemIcon::Information: id = SystemResource(IDI_INFORMATION); break;
    case TSystemIcon::Question: id = SystemResource(IDI_QUESTION); break;
  }
  // The system's shared icons, at the system's icon size (32 x 32); never freed.
  HICON icon = id ? LoadIconW(nullptr, id) : nullptr;
  SendMessageW(Handle->Window, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void Native::SetWordWrap(TNativeControl* Handle, bool WordWrap) {
  if (!Handle->Window || Handle->Kind != TControlKind::ckLabel) return;
  const LONG_PTR style = GetWindowLongPtrW(Handle->Window, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
  // Refused, the label keeps the way it breaks lines.
  if (SetWindowValue(Handle->Window, GWL_STYLE, style | (WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP)))
    InvalidateRect(Handle->Window, nullptr, TRUE);
}

void Native::SetBorderStyle(TNativeControl* Handle, TBorderStyle Style) {
  if (!Handle->Window || !IsForm(Handle)) {
    Handle->Style = Style;
    return;
  }
  const TFrameDressing dressing = FrameDressingOf(Style);
  const auto [style, exStyle] = FrameStylesOf(dressing);
  const LONG_PTR oldStyle = GetWindowLongPtrW(Handle->Window, GWL_STYLE);
  const LONG_PTR kept = oldStyle & (WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN);
  if (!SetWindowValue(Handle->Window, GWL_STYLE, static_cast<LONG_PTR>(style) | kept)) return;
  // Refused halfway, the frame goes back to the styles it had, all of them.
  if (!SetWindowValue(Handle->Window, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle))) {
    SetWindowValue(Handle->Window, GWL_STYLE, oldStyle);
    return;
  }
  Handle->Style = Style;
  DressFrame(Handle->Window, dressing);
  SetWindowPos(Handle->Window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Native::SetPressed(TNativeControl* Handle, bool Pressed) {
  if (Handle->Window && Handle->Kind == TControlKind::ckButton)
    SendMessageW(Handle->Window, BM_SETSTATE, Pressed ? TRUE : FALSE, 0);
}

void Native::SetFocus(TNativeControl* Handle) {
  if (!Handle->Window) return;
  HWND top = IsForm(Handle) ? Handle->Window : GetAncestor(Handle->Window, GA_ROOT);
  // A form not shown yet, or minimised, is not to be activated by this: the
  // core gives the focus to the control once the form's window takes it.
  if (top && (!IsWindowVisible(top) || IsIconic(top))) return;
  ::SetFocus(Handle->Window);
}

bool Native::HasFocus(const TNativeControl* Handle) {
  return Handle->Window && GetFocus() == Handle->Window;
}

void Native::SelectAll(TNativeControl* Handle) {
  if (Handle->Window && Handle->Kind == TControlKind::ckEdit) SendMessageW(Handle->Window, EM_SETSEL, 0, -1);
}

void Native::ReplaceSelection(TNativeControl* Handle, const std::string& Text) {
  if (!Handle->Window || Handle->Kind != TControlKind::ckEdit) return;
  const std::wstring text = WideOf(Text);
  // TRUE: the edit's undo takes it back, as the user's own paste.
  SendMessageW(Handle->Window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
