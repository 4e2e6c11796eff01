// The screen the core's rows run on: the fake back end takes whatever primary
// monitor and resolution a row sets (until the next test); Qt and Win32
// keep the system's own.
#pragma once

#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"
#include "platform/core/SystemColors.h"

#include <optional>

// False where the back end keeps the system's screen.
bool SetTestScreen(const TRect& PrimaryMonitor, int PixelsPerInch);
// The show state the program's starter asks for; false where the system's
// own starter tells it.
bool SetTestStarterShowState(TShowState State);
// How the back end was last told to show Control's window; none where only
// the system knows.
std::optional<TShowState> LastShowState(const TControl* Control);

// The window manager minimises Form's window by itself, and the back end
// hears of it; false where only a real window manager can (the sessions).
bool MinimizeByTheWindowManager(TForm* Form);

// The user picks another colour scheme: every system colour changes, and the
// windows keep what they drew until told. False where the rows keep the
// system's scheme (the real systems' own tests change it).
bool ChangeTestScheme();
// The colour the scheme gives Role now, and the background and text colours
// Form's window draws with; none where the rows keep the system's scheme.
std::optional<TRgb> TestSchemeColor(TSystemColorRole Role);
std::optional<TRgb> DrawnBackground(const TForm* Form);
std::optional<TRgb> DrawnText(const TForm* Form);
