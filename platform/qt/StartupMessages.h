// Qt's messages while the toolkit starts: held with what the libraries wrote
// to stderr (StderrCapture.h), so that a failed start shows only the one
// line and a good one shows them all afterwards; a connection Qt says is
// lost, then or later, becomes the program's one line.
#pragma once

#include <atomic>
#include <string>

// Qt's messages go by the start's handler from now on.
void HoldStartupMessages();
// The start is over: what was held comes out, and a connection lost from now
// on ends the program at once.
void ShowHeldMessages();
// Text the libraries wrote, held with Qt's messages.
void KeepStderr(const std::string& Text);

// Read by the handler on whichever thread logs, while the main thread sets it.
extern std::atomic<bool> QuietRuntimeDirectory;
// The start is over: the display is the program's, and a connection lost
// from now on ends it at once.
extern std::atomic<bool> StartOver;
