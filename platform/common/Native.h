// The narrow interface between the toolkit-free core and one back end.
//
// The core (platform/common) keeps every rule of forms, controls, keys, modal
// showing and the message dialog's layout. It asks the back end, through the
// calls in namespace Native, to make and dress native windows, to measure
// text and to run loops; the back end feeds what the user does into the core
// as raw events (the Raw* functions), and does nothing of its own with an
// event the core says it has taken.
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <string>

struct TNativeControl;  // the back end's own record of a native window

struct TTextSize {
  int Width;
  int Height;
};

struct TMessageFontMetrics {
  int LettersWidth;  // the advance of "A".."Z" followed by "a".."z"
  int LineHeight;
};

namespace Native {

// A native window or control for Control; Parent is the form's, or nullptr for a form.
TNativeControl* Create(TControl* Control, TControl::TKind Kind, TNativeControl* Parent);
void Destroy(TNativeControl* Handle);

// A form's bounds are its outer rectangle on the screen; a control's are in its
// form's client area.
void SetBounds(TNativeControl* Handle, int Left, int Top, int Width, int Height);
void SetText(TNativeControl* Handle, const std::string& Text);
std::string Text(const TNativeControl* Handle);
void SetFont(TNativeControl* Handle, const std::string& Name, int Height);
// The system's message-box font, for the message dialog.
void SetMessageFont(TNativeControl* Handle);
std::string FontName(const TNativeControl* Handle);
void SetColor(TNativeControl* Handle, TColor Color);
void SetIcon(TNativeControl* Handle, TSystemIcon Icon);
void SetWordWrap(TNativeControl* Handle, bool WordWrap);
void SetBorderStyle(TNativeControl* Handle, TBorderStyle Style);
// A button drawn down, as while Space is held on it, or up.
void SetPressed(TNativeControl* Handle, bool Pressed);

void Show(TNativeControl* Handle);
void Hide(TNativeControl* Handle);
bool Visible(const TNativeControl* Handle);
void Activate(TNativeControl* Handle);
// The form whose window is the program's active one, or nullptr.
TForm* ActiveForm();
void SetFocus(TNativeControl* Handle);
bool HasFocus(const TNativeControl* Handle);

// While modal, the program's other windows take no input.
void SetModal(TNativeControl* Form, bool Modal);
// The program's message loop, until QuitLoop; QuitLoop lets the current message finish first.
void RunLoop();
void QuitLoop();
// Handles the messages waiting now, without waiting for more.
void ProcessMessages();
// A nested loop for Form, until ExitModalLoop, once the current message is handled.
void RunModalLoop(TNativeControl* Form);
void ExitModalLoop(TNativeControl* Form);

// Screen-wide, at once: the change must show before a blocking call that follows.
void SetCursor(TCursor Cursor);
int ScreenWidth();
int ScreenHeight();
TFrameMetrics FrameMetrics(TBorderStyle Style);

TMessageFontMetrics MessageFontMetrics();
// The box that Text takes in the message font, word-wrapped within Width.
TTextSize MeasureMessageText(const std::string& Text, int Width);

}  // namespace Native

// Raw events, from the back end to the core.
struct TRawKey {
  int Identity;  // the same physical key on press and release, whatever the modifiers
  Word Code;     // virtual-key code
  TShiftState Shift;
  bool Repeat;  // an auto-repeated press; a release is never one
};

// Each returns true when the core has taken the event: the native control must
// then not act on it too.
bool RawKeyDown(TControl* Target, const TRawKey& Key);
// The character that a key down gave, after RawKeyDown.
bool RawKeyPress(TControl* Target, char Char);
bool RawKeyUp(TControl* Target, const TRawKey& Key);
void RawMouseDown(TControl* Target, TMouseButton Button);
void RawMouseUp(TControl* Target, TMouseButton Button, bool Inside);
// A native button's own click (by the mouse).
void RawButtonClicked(TControl* Target);
// The form's window lost the activation: keys held in it are forgotten.
void RawDeactivated(TForm* Form);
// The close box, or the system's close-window key.
void RawCloseBox(TForm* Form);
// The user moved or resized the form: its new outer bounds.
void RawFormMoved(TForm* Form, int Left, int Top, int Width, int Height);
