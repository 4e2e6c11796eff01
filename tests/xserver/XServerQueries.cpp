/*
 * Each query opens its own X connection and closes it before returning, so it gets the server's
 * answer even while the program's own event loop is blocked.
 */
#include "tests/xserver/XServerQueries.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

TShownCursor ShownCursor() {
  TShownCursor cursor;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return cursor;
  // XFixes 2 names the cursors a theme gives.
  int major = 2, minor = 0;
  // The call overwrites major with the version agreed with the server, so the test below may find
  // less than 2.
  if (XFixesQueryVersion(display, &major, &minor)) {
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
      cursor.Known = true;
      cursor.Serial = image->cursor_serial;
      if (major >= 2 && image->name) cursor.Name = image->name;
      cursor.Width = image->width;
      cursor.Height = image->height;
      cursor.XHot = image->xhot;
      cursor.YHot = image->yhot;
      // Copied out because XFree releases the pixels with the image; a 24x24 cursor gives 576
      // elements.
      cursor.Pixels.assign(image->pixels, image->pixels + image->width * image->height);
      XFree(image);
    }
  }
  XCloseDisplay(display);
  return cursor;
}

bool WarpPointerTo(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  // Waits until the server has handled the move, so a cursor query made next already sees it.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}
