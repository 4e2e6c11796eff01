// The first window's showing, up to its first drawing: the start's last step,
// on a display of the program's own (Startup.h: ToolkitWindowShowing). The
// application object passes every event by here; the step's end is the
// start's end, when the held messages come out (StartupMessages.h).
#pragma once

class QEvent;
class QObject;

// Sees the first window exposed and drawn, in an event about to be delivered.
void SeeFirstShowing(QObject* Receiver, QEvent* Event);
// The loop runs for the first time.
void LoopRuns();
