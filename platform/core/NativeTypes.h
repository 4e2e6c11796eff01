// The records the core and its back ends hand each other, in both directions
// (Native.h, core to back end; RawEvents.h, back end to core).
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
