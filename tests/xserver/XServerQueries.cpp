/*
 * Asks the X server what a user would see or get: the cursor shown, the pixels on screen, whether
 * a window replies to a ping. Each exported function opens its own connection and closes it before
 * returning, so nothing is shared with the toolkit or carried between calls, and a test can ask
 * while the toolkit's loop is blocked. A failed connection comes back as an unknown cursor, an
 * empty vector or false.
 */
#include "tests/xserver/XServerQueries.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

namespace {

using TClock = std::chrono::steady_clock;

// Waits for the connection to have something to read until Deadline; false once it has passed.
bool WaitForEvents(Display* Display, TClock::time_point Deadline) {
  // The cast drops fractions, so less than a whole millisecond left already counts as passed.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  if (left <= 0) return false;
  pollfd entry{ConnectionNumber(Display), POLLIN, 0};
  // The result is not looked at: after a time-out this still returns true, the caller checks its
  // queue once more, and the next call finds the time used up.
  poll(&entry, 1, static_cast<int>(left));
  return true;
}

// Reads from the root window, so the pixels include whatever windows are visible there. They are
// stored row by row: front() is the top left corner and back() the bottom right. The rectangle
// must lie on the screen, or the server answers with an error instead of an image.
std::vector<unsigned long> PixelsOf(Display* Display, int X, int Y, int Width, int Height) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(Display, DefaultRootWindow(Display), X, Y, static_cast<unsigned>(Width),
                            static_cast<unsigned>(Height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

}  // namespace

TShownCursor ShownCursor() {
  TShownCursor cursor;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return cursor;
  // XFixes 2 names the cursors a theme gives.
  int major = 2, minor = 0;
  if (XFixesQueryVersion(display, &major, &minor)) {
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
      cursor.Known = true;
      cursor.Serial = image->cursor_serial;
      if (major >= 2 && image->name) cursor.Name = image->name;
      cursor.Width = image->width;
      cursor.Height = image->height;
      cursor.XHot = image->xhot;
      cursor.YHot = image->yhot;
      // Name and pixels live in the block that XFree releases, so both are copied out first. A
      // 24x24 cursor gives 576 pixels.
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
  // Waits until the server has handled the move; the toolkit may still need time to change its
  // cursor.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool AnswersPing(unsigned long Window, std::chrono::milliseconds Timeout) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const ::Window root = DefaultRootWindow(display);
  // A client sends its reply to the root, for whoever selected either mask there.
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  // Kept to 31 bits so that it survives the message's 32-bit fields unchanged: 0x180000005 becomes
  // 5. The reply must carry the same stamp.
  const long stamp = static_cast<long>(TClock::now().time_since_epoch().count() & 0x7FFFFFFF);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = Window;
  request.xclient.message_type = protocols;
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(ping);
  request.xclient.data.l[1] = stamp;
  request.xclient.data.l[2] = static_cast<long>(Window);
  // No event mask: the event goes to the client that made the window.
  XSendEvent(display, Window, False, NoEventMask, &request);
  XFlush(display);
  const auto deadline = TClock::now() + Timeout;
  bool answered = false;
  while (!answered) {
    // Xlib may already have read events into its own queue, where poll cannot see them, so the
    // queue is emptied before each wait.
    while (!answered && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      answered = event.type == ClientMessage && event.xclient.window == root &&
                 event.xclient.message_type == protocols && event.xclient.data.l[0] == static_cast<long>(ping) &&
                 event.xclient.data.l[1] == stamp;
    }
    if (!answered && !WaitForEvents(display, deadline)) break;
  }
  XCloseDisplay(display);
  return answered;
}

std::vector<unsigned long> ScreenPixels(int X, int Y, int Width, int Height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  std::vector<unsigned long> pixels = PixelsOf(display, X, Y, Width, Height);
  XCloseDisplay(display);
  return pixels;
}

bool CoverAndUncover(int X, int Y, int Width, int Height, std::chrono::milliseconds Timeout) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XSetWindowAttributes attributes{};
  // Keeps the window manager from placing or framing the cover, which must lie exactly over the
  // rectangle.
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF00FF;
  const ::Window cover = XCreateWindow(display, DefaultRootWindow(display), X, Y, static_cast<unsigned>(Width),
                                       static_cast<unsigned>(Height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  const auto deadline = TClock::now() + Timeout;
  bool shown = false;
  while (!shown && TClock::now() < deadline) {
    const std::vector<unsigned long> pixels = PixelsOf(display, X, Y, Width, Height);
    // Two opposite corners in the cover's colour are taken as the whole cover being shown.
    shown = !pixels.empty() && pixels.front() == attributes.background_pixel &&
            pixels.back() == attributes.background_pixel;
  }
  // Removed even if it never showed. The result tells only that the cover was seen; the caller has
  // to check the repaint.
  XDestroyWindow(display, cover);
  XSync(display, False);
  XCloseDisplay(display);
  return shown;
}
