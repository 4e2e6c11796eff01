// The hooks the core's rows need of whichever back end is linked beside them
// (TestHooksFake.cpp, TestHooksQt.cpp, TestHooksWin32.cpp): the user's input
// as that system delivers it, a message for the loop the core runs next (how
// the rows reach a modal form's own loop), a wait for what a window system
// does in its own time, the reset between tests, what the native windows show
// and were told (an edit's selection, a button drawn down, the screen's
// cursor), and what the system delivers during a blocking call.
#pragma once

#include "platform/Controls.h"
#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"

#include <functional>
#include <optional>
#include <string>

class TControl;
class TForm;

// The user's input as the linked back end gets it from its system: the raw
// events as the fake back end's input (FakeInput, FakeKey, which the core
// keeps while it defers, the edit typing the character it is left); on Qt, key, mouse and activation
// events sent to the widget through Qt's event path, so the back end's event
// filter and key translation make the raw events; under Wine, WM_KEYDOWN (its
// WM_CHAR posted before it, as TranslateMessage does), WM_KEYUP, mouse and
// activation messages through the window procedures. The rows of event
// sequences go this way; the rows that check the core's verdict on one key
// call the raw events, as the verdict is the core's answer to the back end.
void DeliverKey(TControl* Target, const TRawKey& Key, bool Up);
// The left button pressed and let go of inside Target.
void DeliverClick(TControl* Target);
void DeliverDeactivation(TForm* Form);
// The form's window became the active one again, the focus back on its control.
void DeliverActivation(TForm* Form);

void PostToLoop(std::function<void()> Message);
// Whether a loop's step handles one posted message (the fake back end, Win32)
// or every one waiting (Qt's event loop).
bool OneMessageAStep();
// Handles messages until Done holds, waking for each one the system sends,
// for at most two seconds; Done's last answer. The fake back end handles
// what is waiting and answers at once: nothing of it comes later.
bool WaitUntil(const std::function<bool()>& Done);
// Before and after each test: what a test posted and never had handled goes,
// a back end that keeps its own state (the fake one) starts afresh, and the
// display's pointer is parked away from the windows (Win32).
void ResetBetweenTests();
// The text the native edit behind Control has selected; "" for none.
std::string SelectedText(const TControl* Control);
// Whether the native button behind Control is drawn down.
bool DrawnPressed(const TControl* Control);
// The cursor the screen shows for the program.
TCursor ShownCursor();
// How many times the program set the screen's cursor, where the back end
// counts it (the fake one); nullopt where it cannot tell.
std::optional<int> CursorsSet();
// Whether the form's window has the dialog frame.
bool DrawnWithDialogFrame(const TControl* Form);

// What a native window was told last, where the back end keeps it as told
// (the fake one); nullopt where the system keeps it its own way.
struct TToldWindow {
  TRect Bounds;  // a form's outer rectangle, a control's in its form's client area
  TRect Client;  // a form's client area on the screen
  std::string FontName;
  int FontHeight;
  bool MessageFont;
  TColor Color;
  TColor TextColor;
  TSystemIcon Icon;
  bool WordWrap;
  bool Modal;
};
std::optional<TToldWindow> ToldWindow(const TControl* Control);
// The native windows and controls that exist now, where the back end counts
// them (the fake one); nullopt where it does not.
std::optional<int> WindowsLeft();
// How many forms the system was told to show modally and not told to end,
// gone ones included: a form ended twice counts below nothing; nullopt where
// the back end cannot tell.
std::optional<int> ModalFormsTold();
// From a blocking call's worker thread, as the window system delivers them
// while the program waits for the call: its close request for Form, and the
// letter A pressed and released in Control (input that, unlike a real key,
// the system does not hold back for the wait).
void SystemClosesFromWorker(TForm* Form);
void KeyReachesFromWorker(TControl* Control);
// From a blocking call's worker thread: Steps run on the user-interface
// thread as input the window system delivers while the program waits for the
// call (the steps deliver it as DeliverKey and DeliverClick do), and this
// returns once they have run.
void DuringTheCall(const std::function<void()>& Steps);
// From a blocking call's worker thread, as another program sends them: a
// click of the button Control and a paste of Text into the edit Control.
void SystemClicksFromWorker(TControl* Button);
void SystemPastesFromWorker(TControl* Edit, const std::string& Text);
// The native edit's caret after its text, nothing selected.
void PlaceCaretAtEnd(const TControl* Control);
