// The screen the core's rows run on: the fake back end takes whatever primary
// monitor and resolution a row sets (until the next test); Qt and Win32
// keep the system's own.
#pragma once

#include "platform/common/Native.h"

// False where the back end keeps the system's screen.
bool SetTestScreen(const TRect& PrimaryMonitor, int PixelsPerInch);
