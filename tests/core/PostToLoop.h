// What the rows need of whichever back end is linked beside the raw events:
// a message for the loop the core runs next (how the rows reach a modal
// form's own loop), a wait for what a window system does in its own time,
// the reset between tests, and what the native windows show: an edit's
// selection, a button drawn down, the screen's cursor.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>

class TControl;

void PostToLoop(std::function<void()> Message);
// Handles messages until Done holds, waking for each one the system sends,
// for at most two seconds; Done's last answer. The fake back end handles
// what is waiting and answers at once: nothing of it comes later.
bool WaitUntil(const std::function<bool()>& Done);
// Between tests: what a test posted and never had handled goes, and a back
// end that keeps its own state (the fake one) starts afresh.
void ResetBetweenTests();
// The text the native edit behind Control has selected; "" for none.
std::string SelectedText(const TControl* Control);
// Whether the native button behind Control is drawn down.
bool DrawnPressed(const TControl* Control);
// The cursor the screen shows for the program.
TCursor ShownCursor();
// How many times the program set the screen's cursor, where the back end
// counts it (the fake one); -1 where it cannot tell.
int CursorsSet();
// Whether the form's window has the dialog frame.
bool DrawnWithDialogFrame(const TControl* Form);
