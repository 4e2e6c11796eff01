// The screen the core's rows run on: the fake back end takes whatever primary
// monitor and resolution a row sets (until the next test); Qt and Win32
// keep the system's own.
#pragma once

#include "platform/common/Native.h"

#include <optional>

// False where the back end keeps the system's screen.
bool SetTestScreen(const TRect& PrimaryMonitor, int PixelsPerInch);
// The show state the program's starter asks for; false where the system's
// own starter tells it.
bool SetTestStarterShowState(TShowState State);
// How the back end was last told to show Control's window; none where only
// the system knows.
std::optional<TShowState> LastShowState(const TControl* Control);
