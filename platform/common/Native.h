// The narrow interface between the toolkit-free core and one back end.
//
// The core (platform/common) keeps every rule of forms, controls, keys, focus,
// modal showing, closing, the frame arithmetic and the message dialog's
// layout. It asks the back end, through the calls in namespace Native, to
// make and dress native windows, to measure text and to run loops; the back
// end translates what the user does into the raw events below (the Raw*
// functions) and does with each only what the core's answer tells it.
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

struct TNativeControl;  // the back end's own record of a native window

struct TTextSize {
  int Width;
  int Height;
};

struct TMessageFontMetrics {
  int LettersWidth;  // the advance of "A".."Z" followed by "a".."z"
  int LineHeight;
};

struct TRect {
  int Left, Top, Width, Height;
  bool operator==(const TRect&) const = default;
};

// A form's rectangles on the screen: the outer one with the frame, and the
// client area inside it. Each system places a window by one of them.
struct TFormRects {
  TRect Outer;
  TRect Client;
};

// How a form's window comes up when shown: as the system shows a window,
// activated; or as the program's starter asked for the first one.
enum class TShowState { Normal, NormalInactive, Minimized, MinimizedInactive, Maximized, Hidden };

// How a frame is dressed, as a window system dresses it from these: whether
// the user can resize it, the caption's icon and boxes, and whether its window
// menu holds the system's whole set of commands or Close alone.
struct TFrameDressing {
  bool Sizeable;
  bool Icon;
  bool MinimizeBox;
  bool MaximizeBox;
  bool CloseBox;
  bool FullWindowMenu;
  bool operator==(const TFrameDressing&) const = default;
};

// What a screen reader is told of a window. A form is a main window (frame)
// or a dialog, and modal while it is shown modally; a control is what its
// kind makes it. A form, button or label is named by its caption, a control
// by the accessible name set where its caption gives none.
enum class TAccessibleRole { Frame, Dialog, PushButton, Text, Label, Image, Other };
struct TAccessibleView {
  TAccessibleRole Role;
  std::string Name;
  bool Modal;
};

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

// Ends the program at once with one line on stderr naming the cause and
// status 1: the window system cannot be reached or refuses a window.
[[noreturn]] void PlatformFailure(const std::string& Why);

// The core's answers to the back end.
TNativeControl* NativeHandleOf(const TControl* Control);
// The form a control lies on, or the form itself.
TForm* FormOf(const TControl* Control);
// The modal form that takes the user's input in place of Control's form, or
// nullptr when that form takes it itself. The back end keeps whatever input it
// does not report (double clicks, the wheel, ...) from such a form's controls.
TForm* ModalFormOver(const TControl* Control);

// The frame a border style gives: the sizeable one all the system offers, a
// dialog frame neither icon nor sizing, Close alone.
TFrameDressing FrameDressingOf(TBorderStyle Style);

// The kinds of input a window system reports for a control, or keeps from it.
enum class TInputKind { Key, MouseButton, Wheel, ContextMenu, TextInput, Paste, Drop, CloseRequest, Activation };
// What becomes of one: the control's own, passed on to the modal form over
// it, or dropped.
enum class TInputRoute { Own, ToModalForm, Dropped };
// While a form is modal, the keys and activations of the others are passed on
// to it, and everything else of theirs is dropped.
TInputRoute InputRouteOf(const TControl* Control, TInputKind Kind);
// The control whose native window acts on a key reported for Target, as the
// verdict of RawKeyDown or RawKeyUp says: the modal form's focused control
// (or the one that is to get its focus, or the form) while another form is
// modal, else Target.
TControl* KeyReceiverOf(TControl* Target);

// What a paste puts into a one-line edit: the pasted text up to its first line
// break (CR, LF or CR LF), as the system's one-line edit on Windows keeps it.
// Decided from the pasted text alone, whatever the field held.
std::string PastedLine(std::string_view Pasted);

// A key as the back end reports it, translated from the system's event.
struct TRawKey {
  int Identity;  // the same physical key on press and release, whatever the modifiers
  Word Code;     // virtual-key code
  TShiftState Shift;
  bool Repeat;  // an auto-repeated press, or the release of an auto-repeat pair
  // The character the key gives as a Windows keyboard gives it (Enter 13,
  // Ctrl+Enter 10, Esc 27, Ctrl+letter 1-26, ...); 0 for none. Only ASCII.
  char Char;
  bool System;  // a system key: Alt held, or F10
};

// A key of a system that tells neither the character a Windows keyboard gives
// for it nor whether it is a system key (Qt): both come from the core's one
// table, by the key's code, its modifiers and Typed, the ASCII character the
// keyboard's layout types for it (0 for none). A release gives no character.
TRawKey KeyRecordOf(int Identity, Word Code, TShiftState Shift, bool Repeat, bool Release, char Typed);

// What the native side does with a key event after the core has seen it.
enum class TKeyVerdict {
  Native,      // the native control acts on the key and its character as usual
  KeyOnly,     // the native control acts on the key but not on its character
  Taken,       // nothing else acts on it
  SystemMenu,  // the system's window handling gets it (its window menu), never the control
};

// A key went down, with the character it gives. Target is the focused control, or the form.
// While another form is modal (ModalFormOver), keys go to that form's focused
// control and the verdict is that control's, for its native window to act on
// (KeyReceiverOf); the mouse presses, clicks and close requests of the others do nothing.
TKeyVerdict RawKeyDown(TControl* Target, const TRawKey& Key);
TKeyVerdict RawKeyUp(TControl* Target, const TRawKey& Key);
void RawMouseDown(TControl* Target, TMouseButton Button);
void RawMouseUp(TControl* Target, TMouseButton Button, bool Inside);
// The user pasted Text into the edit Target (a paste key, the context menu,
// the selection's middle click): the core has the back end put in what it
// decides (ReplaceSelection), or nothing while another form is modal.
void RawPaste(TControl* Target, std::string_view Pasted);
// A native button's own click (by the mouse).
void RawButtonClicked(TControl* Target);
// The form's window lost the activation: keys held in it are forgotten.
void RawDeactivated(TForm* Form);
// A control took the keyboard focus, by the core's doing or the user's (a
// click): its form keeps it, to give it back.
void RawControlFocused(TControl* Control);
// The form's own window took the keyboard focus (activated, restored, shown
// again): the core hands it on to the control that had it last.
void RawFormFocused(TForm* Form);
// The form's window became the active one and the system gave the focus back
// to the control that had it.
void RawActivated(TForm* Form);
// The system minimised the form's window, whatever its frame offers (a window
// manager's own command, a taskbar's). A modal form whose frame has no
// minimise box comes back at once while the form it belongs to still shows:
// that form passes its activation to the modal one, which nothing else could
// bring back, and a window manager may not let it be activated at all.
void RawMinimized(TForm* Form);
// The system asks the form to close: its close box, its close-window key, the
// window manager or compositor. The core decides what happens.
void RawCloseRequest(TForm* Form);
// The system changed the form's bounds (the user moved or resized it): its
// outer rectangle, or its client area, whichever the system tells.
enum class TRectKind { Outer, Client };
void RawFormBoundsChanged(TForm* Form, TRectKind Kind, const TRect& Rect);
// The user's colour scheme or theme changed while the program runs: the
// form's colours are resolved again, so a system colour shows as the new
// scheme gives it.
void RawSystemColorsChanged(TForm* Form);
