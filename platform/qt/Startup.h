// The toolkit's start-up as a desktop program needs it: the window system
// checked first, no toolkit options taken from the command line, and nothing
// contacted or started on the desktop but the display.
#pragma once

class QApplication;

// Makes the application object on the first window system whose display
// answers. With none, prints one line naming each display tried and why on
// stderr and ends the program with status 1.
QApplication* CreateToolkitApplication(const char* ProgramPath);

// Who draws the frames on the Wayland compositor named by the environment:
// the compositor, the client, or unknown (no answer, no compositor).
enum class TCompositorFrames { Server, Client, Unknown };
TCompositorFrames CompositorFrames();

// A form is about to be shown. The first, on a display of the program's own,
// is the start's last step: a display that stalls before its first drawing
// is given up as in the toolkit's start.
void ToolkitWindowShowing();
