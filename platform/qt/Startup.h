// The toolkit's start-up as a desktop program needs it: the window system
// checked first, no toolkit options taken from the command line, and nothing
// contacted or started on the desktop but the display.
#pragma once

class QApplication;

// Makes the application object. With no window system to reach, prints one
// line naming the display on stderr and ends the program with status 1.
QApplication* CreateToolkitApplication(const char* ProgramPath);

// Who draws the frames on the Wayland compositor named by the environment:
// the compositor, the client, or unknown (no answer, no compositor).
enum class TCompositorFrames { Server, Client, Unknown };
TCompositorFrames CompositorFrames();
