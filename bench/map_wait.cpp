// Starts a program and times it until its top-level window is mapped, then
// reads its peak resident memory and ends it. One run per call; the launch
// benchmark calls it many times, alternating the programs.
//
// usage: map_wait [--name TITLE] [--settle MS] [--timeout S] [--painted] -- PROGRAM [ARGS...]
//   Without --name, the first top-level window whose _NET_WM_PID is the child counts.
//   With --painted, also the time until the mapped window's first drawing
//   (the X server's damage report), for programs that map before they paint.
// Prints one line: "map_ms <milliseconds> hwm_kb <kilobytes>", followed by
// " paint_ms <milliseconds>" with --painted.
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
#include <map>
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
  std::fprintf(stderr, "usage: map_wait [--name TITLE] [--settle MS] [--timeout S] [--painted] -- PROGRAM [ARGS...]\n");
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
  bool painted = false;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--painted") {
      painted = true;
      continue;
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
  int damageEvent = 0, damageError = 0;
  if (painted && !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "map_wait: the X server has no DAMAGE extension\n");
    return 1;
  }
  // With --painted, every new top-level window reports its drawing from its
  // creation on, so a paint that follows the map at once is not missed.
  std::map<Window, Damage> damages;
  std::optional<Window> target;
  std::optional<double> paintedMs;
  XSelectInput(display, root, SubstructureNotifyMask);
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
  std::optional<double> mappedMs;
  const auto done = [&] { return mappedMs && (!painted || paintedMs); };
  while (!done()) {
    while (!done() && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (painted && event.type == CreateNotify && event.xcreatewindow.parent == root) {
        damages[event.xcreatewindow.window] = XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        continue;
      }
      if (painted && event.type == damageEvent + XDamageNotify) {
        const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
        if (target && damage->drawable == *target && !paintedMs) paintedMs = NowMs() - start;
        continue;
      }
      if (mappedMs || event.type != MapNotify || event.xmap.event != root) continue;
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
      if (matches) {
        mappedMs = NowMs() - start;
        target = window;
      }
    }
    if (done()) break;
    const double left = deadline - NowMs();
    const bool ended = waitpid(child, nullptr, WNOHANG) == child;
    if (left <= 0 || ended) {
      std::fprintf(stderr, "map_wait: %s did not %s its window\n", program[0], mappedMs ? "paint" : "map");
      if (!ended) EndChild(child);
      XCloseDisplay(display);
      return 1;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left < 50 ? left + 1 : 50));
  }

  usleep(static_cast<useconds_t>(settleMs) * 1000);
  const long hwmKb = PeakResidentKb(child);
  EndChild(child);
  XCloseDisplay(display);
  if (hwmKb < 0) {
    std::fprintf(stderr, "map_wait: %s ended before its memory could be read\n", program[0]);
    return 1;
  }
  if (painted) std::printf("map_ms %.3f hwm_kb %ld paint_ms %.3f\n", *mappedMs, hwmKb, *paintedMs);
  else std::printf("map_ms %.3f hwm_kb %ld\n", *mappedMs, hwmKb);
  return 0;
}
