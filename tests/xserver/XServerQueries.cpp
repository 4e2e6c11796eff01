#include "tests/xserver/XServerQueries.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

unsigned long ShownCursorSerial() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  const unsigned long serial = image ? image->cursor_serial : 0;
  if (image) XFree(image);
  XCloseDisplay(display);
  return serial;
}

bool WarpPointerTo(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}
