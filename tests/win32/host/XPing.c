/* A Linux helper for the Windows tests, started by them under Wine: sends the
 * window manager's _NET_WM_PING to the X window given by its first argument
 * and writes "answered" or "silent" into the file named by its second, as its
 * reply reaches the root window within a second or not. */
#include <X11/Xlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long MillisecondsNow(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  const long stamp = MillisecondsNow() & 0x7FFFFFFF;
  XEvent request = {0};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = protocols;
  request.xclient.format = 32;
  request.xclient.data.l[0] = (long)ping;
  request.xclient.data.l[1] = stamp;
  request.xclient.data.l[2] = (long)window;
  XSendEvent(display, window, False, NoEventMask, &request);
  XFlush(display);
  const long deadline = MillisecondsNow() + 1000;
  int answered = 0;
  while (!answered && MillisecondsNow() < deadline) {
    while (!answered && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      answered = event.type == ClientMessage && event.xclient.window == root &&
                 event.xclient.message_type == protocols && event.xclient.data.l[0] == (long)ping &&
                 event.xclient.data.l[1] == stamp;
    }
    struct pollfd entry = {ConnectionNumber(display), POLLIN, 0};
    if (!answered) poll(&entry, 1, (int)(deadline - MillisecondsNow() > 0 ? deadline - MillisecondsNow() : 0));
  }
  XCloseDisplay(display);
  FILE* out = fopen(argv[2], "w");
  if (!out) return 1;
  fputs(answered ? "answered\n" : "silent\n", out);
  fclose(out);
  return 0;
}
