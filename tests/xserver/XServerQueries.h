// Questions put to the X server over a connection of the test's own, apart
// from the program's (Xlib's names clash with the platform's, so kept apart).
#pragma once

// The serial of the cursor the X server shows now; 0 when it cannot be asked.
unsigned long ShownCursorSerial();
bool WarpPointerTo(int x, int y);
