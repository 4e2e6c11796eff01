// The Win32 back end: it translates between the core and the system's windows
// and messages. Forms and controls are Win32 windows (Windows.cpp), key and
// mouse messages become the core's raw events in the window procedures
// (Events.cpp, with the key record made in Keys.cpp), and the core's answer
// decides whether the control, the system's window handling or nobody gets
// the message. It keeps no rule of its own. Only back-end files and the back
// end's tests include this header.
#pragma once

#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"
#include "platform/core/SystemColors.h"
#include "platform/win32rt/WideText.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TNativeControl {
  TControl* Control = nullptr;
  TControlKind Kind = TControlKind::ckForm;
  HWND Window = nullptr;
  TNativeControl* Parent = nullptr;
  // The control class's own procedure, which a subclassed control passes on to.
  WNDPROC DefaultProc = nullptr;
  TBorderStyle Style = TBorderStyle::bsSizeable;
  // A form's font (owned), background and text colour; its controls draw with them.
  HFONT Font = nullptr;
  // The face a form asked for, which its font may draw with another of its design.
  std::string FontName;
  COLORREF Color = 0;
  HBRUSH Brush = nullptr;
  TColor TextColor = clWindowText;
  // The windows a modal form disabled, to enable again when it ends.
  std::vector<HWND> Disabled;
  bool Modal = false;
  // While a frame without an icon takes its icons: it answers WM_GETICON
  // with the program's, for the window system's own frame (DressFrame).
  bool LendsIcon = false;
  // A form's role for assistive technology, which a window of our own class
  // cannot tell the system; an edit's hidden label, which names it.
  TAccessibleRole AccessibleRole = TAccessibleRole::Frame;
  HWND NameLabel = nullptr;
};

inline bool IsForm(const TNativeControl* Handle) {
  return Handle->Kind == TControlKind::ckForm;
}

// SetWindowLongPtrW for a value that may be 0, such as a style word: false
// only when the system refused it.
bool SetWindowValue(HWND Window, int Index, LONG_PTR Value);

// The system's icons and cursors by number (IDI_*, IDC_*), for the wide calls.
inline LPCWSTR SystemResource(LPCSTR Id) {
  return reinterpret_cast<LPCWSTR>(Id);
}

// A colour as the system draws it now: a system colour by the user's scheme.
COLORREF ColorRefOf(TColor Color);

// A frame's window styles and extended styles as the core dresses it: a
// sizeable frame with the window menu and every box, or a fixed dialog frame
// with only the close box.
std::pair<DWORD, DWORD> FrameStylesOf(const TFrameDressing& Dressing);

// Line breaks as a static control holds them: the core's "\n" becomes the lone
// carriage return of the text as given, at which DrawText breaks the line as
// at "\r\n"; back, either one becomes "\n".
std::string WithCrBreaks(std::string_view Text);
std::string WithLfBreaks(std::string_view Text);

// A key message as the core's key record. At a key-down the character that
// TranslateMessage made of the key already waits in the queue: an ASCII one
// is taken out of it into Char and goes into the record; Char.message is 0
// when none was taken. Whoever acts on the key gets Char from the caller.
// CharTaken: Char was taken out of the queue before (TakeKeyChar), when the
// key was kept for later.
TRawKey RawKeyOf(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, MSG& Char, bool CharTaken = false);
void TakeKeyChar(HWND Window, UINT Message, LPARAM LParam, MSG& Char);

// The window procedures of forms and of the subclassed controls.
LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
// The property that marks our own windows and holds their record.
extern const wchar_t ControlProperty[];
// The record of one of our windows; nullptr for any other window.
TNativeControl* NativeOf(HWND Window);
// What every window procedure answers to WM_SETCURSOR while the screen cursor is set.
bool SetScreenCursorFor(HWND Window);
// The program's own icon (the executable's icon resource 1) at the system's
// size for the two metrics, else the system's application icon. Shared: never freed.
HICON ProgramIcon(int WidthMetric, int HeightMetric);
// The window class of forms, registered at start-up.
extern const wchar_t FormClassName[];
// Takes Font (owned) for Handle, and for a form's controls that have none of their own.
void ApplyFont(TNativeControl* Handle, HFONT Font);
// A font of Face at Height as the system can draw it at the screen's
// resolution: the face itself, or where a raster face has no such size the
// scalable face of its design that measures closest (Fonts.cpp).
HFONT CreateDrawnFont(const std::string& Face, int Height);
// The message font, made once; freed at shutdown.
HFONT MessageFont();
void FreeMessageFont();
// A window's text as the system holds it.
std::wstring WideTextOf(HWND Window);
// The system's text for an error code, for a failure's line.
std::string SystemErrorText(DWORD Error);

// For tests of the back end: the native window behind a control.
HWND NativeWindow(const TControl* Control);
