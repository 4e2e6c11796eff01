// A window that maps first and paints later: the check that the launch
// benchmark times the first paint, not the map, starts it under map_wait.
//
// usage: late_painter DELAY_MS   (window title "late painter")
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char* argv[]) {
  const int delayMs = argc > 1 ? std::atoi(argv[1]) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "late_painter: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  // No background: the server paints nothing of its own at the map.
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  const Window window = XCreateWindow(display, RootWindow(display, screen), 100, 100, 200, 100, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWBackPixmap, &attributes);
  XStoreName(display, window, "late painter");
  XMapWindow(display, window);
  XSync(display, False);
  usleep(static_cast<useconds_t>(delayMs) * 1000);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, WhitePixel(display, screen));
  XFillRectangle(display, window, gc, 0, 0, 200, 100);
  XSync(display, False);
  for (;;) pause();
}
