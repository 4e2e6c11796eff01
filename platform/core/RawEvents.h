// What a back end tells the core and asks of it: the system's events
// translated into the raw events below (the Raw* functions), with whose answer
// the back end does only what it says, and the core's rules a back end needs
// to translate (routes, frames, pastes, the key table).
#pragma once

#include "platform/core/NativeTypes.h"

#include <string>
#include <string_view>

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
