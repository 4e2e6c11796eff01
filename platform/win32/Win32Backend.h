// The Win32 back end's own view of a control: the native window behind it and
// what the back end keeps for it (its font, its background brush, the modal
// loop's state). Messages reach the core through the window procedures in
// Windows.cpp. Only back-end files and the back end's tests include this header.
#pragma once

#include "platform/common/Native.h"
#include "platform/win32rt/WideText.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TNativeControl {
  TControl* Control = nullptr;
  TControl::TKind Kind = TControl::TKind::Form;
  HWND Window = nullptr;
  TNativeControl* Parent = nullptr;
  // The control class's own procedure, which a subclassed control passes on to.
  WNDPROC DefaultProc = nullptr;
  TBorderStyle Style = TBorderStyle::bsSizeable;
  // A form's font (owned) and background; its controls draw with them.
  HFONT Font = nullptr;
  COLORREF Color = 0;
  HBRUSH Brush = nullptr;
  // The focused control when the form lost the activation, given back when it returns.
  HWND LastFocus = nullptr;
  // The windows a modal form disabled, to enable again when it ends.
  std::vector<HWND> Disabled;
  bool ModalDone = false;
  bool InModalLoop = false;
};

// The system's icons and cursors by number (IDI_*, IDC_*), for the wide calls.
inline LPCWSTR SystemResource(LPCSTR Id) {
  return reinterpret_cast<LPCWSTR>(Id);
}

// A frame's window styles and extended styles: a sizeable frame with the
// system menu and both boxes, or a fixed dialog frame with only the close box.
std::pair<DWORD, DWORD> FrameStylesOf(TBorderStyle Style);

// Line breaks as a static control shows them: "\n" becomes "\r\n", and back.
std::string WithCrLf(std::string_view Text);
std::string WithoutCrLf(std::string_view Text);

// The key and mouse messages of every window of the program, to the core.
LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
TNativeControl* NativeOf(HWND Window);
// What every window procedure answers to WM_SETCURSOR while the screen cursor is set.
bool SetScreenCursorFor(HWND Window);
// The window class of forms, registered at start-up.
extern const wchar_t FormClassName[];
void RegisterFormClass();
void UnregisterFormClass();
// Takes Font (owned) for Handle, and for a form's controls that have none of their own.
void ApplyFont(TNativeControl* Handle, HFONT Font);
// The message font, made once; freed at shutdown.
HFONT MessageFont();
void FreeMessageFont();

// For tests of the back end: the native window behind a control.
HWND NativeWindow(const TControl* Control);
