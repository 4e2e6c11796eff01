// What the toolkit-free core asks of one back end: the calls in namespace
// Native, which each back end implements.
//
// The core (platform/core) keeps every rule of forms, controls, keys, focus,
// modal showing, closing, the frame arithmetic and the message dialog's
// layout. It asks the back end to make and dress native windows, to measure
// text and to run loops; what the user does comes back the other way, through
// RawEvents.h.
#pragma once

#include "platform/core/NativeTypes.h"

#include <atomic>
#include <functional>
#include <string>

namespace Native {

// The window system's start-up; false with Failure set when there is none to
// reach. ProgramPath is the path the program was started by.
bool Startup(const char* ProgramPath, std::string& Failure);
void Shutdown();

// A native window or control for Control; Parent is the form's, or nullptr for
// a form. nullptr with Failure set when the system refuses to make it.
TNativeControl* Create(TControl* Control, TControlKind Kind, TNativeControl* Parent, std::string& Failure);
void Destroy(TNativeControl* Handle);

// A control's bounds are in its form's client area.
void SetControlBounds(TNativeControl* Handle, const TRect& Bounds);
void SetFormBounds(TNativeControl* Handle, const TFormRects& Rects);
void SetText(TNativeControl* Handle, const std::string& Text);
std::string Text(const TNativeControl* Handle);
void SetFont(TNativeControl* Handle, const std::string& Name, int Height);
// The system's message-box font, for the message dialog.
void SetMessageFont(TNativeControl* Handle);
std::string FontName(const TNativeControl* Handle);
void SetColor(TNativeControl* Handle, TColor Color);
// The colour of the text that a form's labels draw on its background.
void SetTextColor(TNativeControl* Handle, TColor Color);
void SetIcon(TNativeControl* Handle, TSystemIcon Icon);
void SetWordWrap(TNativeControl* Handle, bool WordWrap);
void SetBorderStyle(TNativeControl* Handle, TBorderStyle Style);
// A button drawn down, as while Space is held on it, or up.
void SetPressed(TNativeControl* Handle, bool Pressed);

// What the system's accessibility interface tells a screen reader: a form's
// role (the core's), a control's name where its caption gives none.
void SetAccessibleRole(TNativeControl* Handle, TAccessibleRole Role);
void SetAccessibleName(TNativeControl* Handle, const std::string& Name);
// What the system reports for the window now, as a screen reader reads it.
TAccessibleView AccessibleView(const TNativeControl* Handle);

void Show(TNativeControl* Handle, TShowState State);
// How the program's starter asked its first window to come up (Windows'
// STARTUPINFO: a shortcut's "Run" setting, start /min); Normal where the
// system tells none.
TShowState StarterShowState();
void Hide(TNativeControl* Handle);
bool Visible(const TNativeControl* Handle);
// Activates a form's window; where a minimised window would stay hidden (X11,
// Wayland), it is restored first.
void Activate(TNativeControl* Handle);
// Whether a form's window is minimised; Restore shows a minimised one as it was before.
bool Minimized(const TNativeControl* Handle);
void Restore(TNativeControl* Handle);
// The form whose window is the program's active one, or nullptr.
TForm* ActiveForm();
void SetFocus(TNativeControl* Handle);
bool HasFocus(const TNativeControl* Handle);
// An edit's whole text selected, the caret at its end.
void SelectAll(TNativeControl* Handle);
// Text typed in by the user in place of an edit's selection, or at its caret
// when none: the edit's own undo takes it back.
void ReplaceSelection(TNativeControl* Handle, const std::string& Text);

// The form Form belongs to (a dialog to the window it was opened from), set
// before Form is shown; nullptr for none.
void SetOwner(TNativeControl* Form, TNativeControl* Owner);
// Shows Form modally: until EndModal the program's other windows take no input.
void BeginModal(TNativeControl* Form);
// Hides Form and gives the other windows their input back, in the order the
// system needs so that the activation passes to one of them.
void EndModal(TNativeControl* Form);
// The program's message loop, until QuitLoop; QuitLoop lets the current message finish first.
void RunLoop();
void QuitLoop();
// Waits for one message and handles it; false when the program is to quit.
bool HandleMessage();
// Handles the messages waiting now, without waiting for more.
void ProcessMessages();
// Message for the loop, handled at its next look (any loop: the system's own
// modal ones too), after the message being handled now. Never lost.
void PostToLoop(std::function<void()> Message);
// While a blocking call runs on a worker thread: waits until Done holds,
// handling whatever the system delivers meanwhile, in its order: painting and
// the window system's requests (its liveness pings) as always, and the
// user's input, activations, close requests and what other programs send by
// asking the core first (Deferring, DeferredEvent in DeferredEvents.h), which
// keeps them whole for their turn. WakeBlockingWait, from any thread, makes
// it look at Done again; it is safe at any time, the program's end included.
void WaitForBlockingCall(const std::atomic<bool>& Done);
void WakeBlockingWait();

// Screen-wide, at once: the change must show before a blocking call that follows.
void SetCursor(TCursor Cursor);
// The primary monitor's rectangle in the screen's coordinates: windows are
// centred on it, whichever monitors lie left of or above it.
TRect PrimaryMonitor();
// The screen's pixels per inch, by which the forms' stored layouts (made at
// 96) are scaled; 96 where the toolkit scales by itself.
int PixelsPerInch();
TFrameMetrics FrameMetrics(TBorderStyle Style);
// The frame of a system that does not tell its size before a window manager
// has drawn it (Qt; some sessions have none) or has none (the fake back end):
// a sizeable frame of 4 pixels and a dialog frame of 3 on each side, both
// under a 19-pixel caption bar.
constexpr TFrameMetrics FixedFrameMetrics(TBorderStyle Style) {
  return Style == TBorderStyle::bsDialog ? TFrameMetrics{3, 19} : TFrameMetrics{4, 19};
}

// The message font's measures at 96 pixels per inch: the font at the height
// it has there, which the dialog's margins are made of and the core scales
// with the screen. A toolkit that scales by itself measures it as it is.
TMessageFontMetrics MessageFontMetrics();
// The side of the system's message icons (information, warning, ...): 32 at
// 96 pixels per inch, more where the system scales them with the screen.
int MessageIconSize();
// The box that Text takes in the message font, word-wrapped within Width.
TTextSize MeasureMessageText(const std::string& Text, int Width);

}  // namespace Native
