// What the rows need of whichever back end is linked beside the raw events:
// a message for the loop the core runs next (how the rows reach a modal
// form's own loop), and what a native edit shows selected.
#pragma once

#include <functional>
#include <string>

class TControl;
class TForm;

void PostToLoop(std::function<void()> Message);
// Forgets what a test posted and never had handled.
void DropPostedMessages();
// The text the native edit behind Control has selected; "" for none.
std::string SelectedText(const TControl* Control);
// From a blocking call's worker thread, as the window system delivers them
// while the program waits for the call: its close request for Form, and the
// letter A pressed and released in Control (input that, unlike a real key,
// the system does not hold back for the wait).
void SystemClosesFromWorker(TForm* Form);
void KeyReachesFromWorker(TControl* Control);
// The native edit's caret after its text, nothing selected.
void PlaceCaretAtEnd(const TControl* Control);
