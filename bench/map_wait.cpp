// Starts a program and times it until its top-level window is first painted
// after being mapped, then reads its peak resident memory and ends it. One run
// per call; the launch benchmark calls it many times, alternating the programs.
// A program that maps an empty window first and builds it later must not win,
// so the clock stops at the first damage (X DAMAGE extension, watched on the
// root window from before the child starts) inside the window after its map.
//
// usage: map_wait [--name TITLE] [--settle MS] [--timeout S] -- PROGRAM [ARGS...]
//   Without --name, the first top-level window whose _NET_WM_PID is the child counts.
// Prints one line: "paint_ms <milliseconds> hwm_kb <kilobytes> map_ms <milliseconds>".
// Exit status: 0 on success, 1 when the window did not appear in time, 2 on bad usage.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int Usage() {
  std::fprintf(stderr, "usage: map_wait [--name TITLE] [--settle MS] [--timeout S] -- PROGRAM [ARGS...]\n");
  return 2;
}

std::optional<std::string> TextProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success || !data)
    return std::nullopt;
  std::optional<std::string> text;
  if (format == 8) text = std::string(reinterpret_cast<char*>(data), count);
  XFree(data);
  return text;
}

std::optional<long> PidProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success || !data)
    return std::nullopt;
  std::optional<long> pid;
  // Xlib hands 32-bit properties back as longs.
  if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
  XFree(data);
  return pid;
}

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Never leaves a child behind: TERM, a bounded wait, then KILL.
void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Ignores errors about windows that vanished between the event and the query.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string name;
  bool byName = false;
  int settleMs = 300;
  double timeoutS = 10;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage();
    if (arg == "--name") {
      name = argv[++i];
      byName = true;
    } else if (arg == "--settle") {
      settleMs = std::atoi(argv[++i]);
    } else if (arg == "--timeout") {
      timeoutS = std::atof(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (i >= argc) return Usage();
  char** program = argv + i;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "map_wait: cannot open display %s\n", XDisplayName(nullptr));
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  const Window root = DefaultRootWindow(display);
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "map_wait: the X server has no DAMAGE extension\n");
    return 1;
  }
  // Every drawing on the screen, each reported as it happens: nothing else
  // draws on this private server, and the window is known once it maps.
  const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
  // The selection must be in force before the child can map anything.
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("map_wait: fork");
    return 1;
  }
  if (child == 0) {
    close(ConnectionNumber(display));
    // Our stdout carries the result line only.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(program[0], program);
    std::fprintf(stderr, "map_wait: cannot run %s: %s\n", program[0], std::strerror(errno));
    _exit(127);
  }

  const double deadline = start + timeoutS * 1e3;
  std::optional<double> mappedMs, paintedMs;
  Window mapped = None;
  XRectangle area{};
  while (!paintedMs) {
    while (!paintedMs && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damageEvent + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const XRectangle& drawn = notify.area;
        const bool inside = mapped != None && drawn.x < area.x + area.width && area.x < drawn.x + drawn.width &&
                            drawn.y < area.y + area.height && area.y < drawn.y + drawn.height;
        if (inside) paintedMs = NowMs() - start;
        continue;
      }
      if (mapped != None || event.type != MapNotify || event.xmap.event != root) continue;
      const Window window = event.xmap.window;
      bool matches = false;
      if (byName) {
        std::optional<std::string> title = TextProperty(display, window, netWmName);
        if (!title) title = TextProperty(display, window, XA_WM_NAME);
        matches = title && *title == name;
      } else {
        const std::optional<long> pid = PidProperty(display, window, netWmPid);
        matches = pid && *pid == child;
      }
      if (!matches) continue;
      mappedMs = NowMs() - start;
      mapped = window;
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "map_wait: the window went before it could be measured\n");
        mapped = None;
        continue;
      }
      area = {static_cast<short>(attributes.x), static_cast<short>(attributes.y),
              static_cast<unsigned short>(attributes.width), static_cast<unsigned short>(attributes.height)};
    }
    if (paintedMs) break;
    const double left = deadline - NowMs();
    const bool ended = waitpid(child, nullptr, WNOHANG) == child;
    if (left <= 0 || ended) {
      std::fprintf(stderr, "map_wait: %s did not %s its window\n", program[0], mappedMs ? "paint" : "map");
      if (!ended) EndChild(child);
      XDamageDestroy(display, damage);
      XCloseDisplay(display);
      return 1;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left < 50 ? left + 1 : 50));
  }

  usleep(static_cast<useconds_t>(settleMs) * 1000);
  const long hwmKb = PeakResidentKb(child);
  EndChild(child);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  if (hwmKb < 0) {
    std::fprintf(stderr, "map_wait: %s ended before its memory could be read\n", program[0]);
    return 1;
  }
  std::printf("paint_ms %.3f hwm_kb %ld map_ms %.3f\n", *paintedMs, hwmKb, *mappedMs);
  return 0;
}
