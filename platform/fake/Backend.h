// The in-memory back end: windows are records, input is whatever a test
// hands to the raw events, and the message queue is a list of tasks the test
// posts. It keeps no rule of its own; where a real system reports back what
// it was told (a form's new bounds), it does too. Nothing waits (but a
// blocking call's wait for its worker), sleeps or draws, so the core's rules
// run the same on every machine. Only this back end's files and the core's
// tests include this.
#pragma once

#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"
#include "platform/core/SystemColors.h"

#include <functional>
#include <string>

// A colour no window was told of, so what the core never sets shows.
constexpr TColor FakeNeverTold = 0x7F000000;

struct TNativeControl {
  TControl* Control = nullptr;
  TControlKind Kind = TControlKind::ckForm;
  TNativeControl* Parent = nullptr;
  std::string Text;
  TRect Bounds{};  // a form's outer rectangle, a control's in its form's client area
  TRect Client{};  // a form's client area on the screen
  TBorderStyle Style = TBorderStyle::bsSizeable;
  std::string FontName;
  int FontHeight = 0;
  bool MessageFont = false;
  TColor Color = FakeNeverTold;
  TColor TextColor = FakeNeverTold;
  // The colours as drawn: a system colour as the scheme gave it when it was set.
  TRgb DrawnColor{};
  TRgb DrawnTextColor{};
  TSystemIcon Icon = TSystemIcon::None;
  bool WordWrap = false;
  bool Pressed = false;
  bool AllSelected = false;  // an edit's whole text, until the text changes
  bool Visible = false;
  TShowState ShownAs = TShowState::Normal;  // at the last show
  bool Minimized = false;
  bool Modal = false;
  TNativeControl* Owner = nullptr;
  TAccessibleRole AccessibleRole = TAccessibleRole::Other;
  std::string AccessibleName;
};

// One input event as the system delivers it, Event making the raw events of
// it: kept by the core while it defers (DeferredEvents.h), else handled now.
void FakeInput(std::function<void()> Event);
// A key pressed or let go of in Target, as an input event: the native edit
// that acts on the core's verdict types the key's character.
void FakeKey(TControl* Target, const TRawKey& Key, bool Up);
// A message for the loops: handled, one per HandleMessage, in the order posted.
void FakePost(std::function<void()> Message);
// A message of the window system (a paint, its close request, ...), from any
// thread: handled by the loops before the posted ones, and by a wait for a
// blocking call, which leaves the posted ones queued.
void FakePostSystem(std::function<void()> Message);
// The cursor as the screen shows it, and how many times the program set it.
TCursor FakeCursor();
int FakeCursorsSet();
// The window system refuses the next start-up or window with Why, as one with
// no display or no resources left does.
void FakeRefuseNext(const std::string& Why);
// Forms shown modally (BeginModal) and never ended (EndModal), gone ones too.
int FakeModalFormsTold();
// The records made and not destroyed, since the start of the program.
int FakeWindowsLeft();
// How the program's starter asks its first window to be shown, until FakeReset.
void FakeSetStarterShowState(TShowState State);
// The window system minimises a form's window by itself (its window
// manager's command), and says so.
void FakeMinimize(TNativeControl* Handle);
// The record behind a control.
const TNativeControl* FakeWindowOf(const TControl* Control);
// Back to the state of a fresh start, between tests: no message waiting, no
// window known, active or focused, the default cursor, screen and font.
void FakeReset();

// The fake screen and message font: one monitor of 1024 x 768 at 96 pixels
// per inch; each character of text is 6 pixels wide and a line 13 pixels
// high (X = 6, Y = 13).
constexpr int FakeScreenWidth = 1024;
constexpr int FakeScreenHeight = 768;
constexpr int FakeCharWidth = 6;
constexpr int FakeLineHeight = 13;
// The user's colour scheme: each system colour role's colour now; another
// scheme changes every role's colour, until FakeReset. Windows keep what they
// drew until the core sets their colours again.
TRgb FakeSchemeColor(TSystemColorRole Role);
void FakeChangeScheme();
// A colour as the fake screen draws it now.
TRgb DrawnColorOf(TColor Color);
// Another primary monitor and resolution, until FakeReset.
void FakeSetScreen(const TRect& PrimaryMonitor, int PixelsPerInch);
