// The probes of the displays, before the toolkit starts. libxcb's connection
// blocks until the server answers its setup, and nothing wakes it, so the X
// probe runs on a thread of its own that is waited for until the deadline
// (and left waiting past it); the Wayland probe is one wl_display.sync on a
// socket of its own, read with poll().
#include "platform/qt/DisplayProbe.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

std::string Quoted(const std::string& Text) {
  return "\"" + Text + "\"";
}

int MillisecondsUntil(TProbeClock::time_point Deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TProbeClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for Fd to be readable until Deadline; false when it is not by then.
bool Readable(int Fd, TProbeClock::time_point Deadline) {
  for (;;) {
    pollfd watched{Fd, POLLIN, 0};
    const int ready = poll(&watched, 1, MillisecondsUntil(Deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the read that follows tells
  }
}

// Why a connection to the X server at Display failed that the server itself
// gave no reason for: the display's name, its local socket, or the server.
std::string XConnectionLost(const std::string& Display) {
  char* host = nullptr;
  int number = 0;
  if (!xcb_parse_display(Display.c_str(), &host, &number, nullptr)) return "not an X display name";
  const bool local = !host || !*host || std::strcmp(host, "unix") == 0;
  std::free(host);
  if (!local) return "no X server answered";
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return "no X server answered";
  const bool reached = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int error = errno;
  close(socketFd);
  return reached ? "the X server closed the connection" : path + ": " + std::strerror(error);
}

// On the probe's thread: why the X server at Display cannot be used, empty
// when it answers; Refused when it turned the client away, having said why on
// stderr (libxcb writes the server's reason there itself).
std::string XServerFailure(const std::string& Display, bool& Refused) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(Display.c_str(), &screen);
  std::string why;
  if (xcb_connection_has_error(connection) == XCB_CONN_CLOSED_INVALID_SCREEN) {
    // libxcb has counted the screens and kept them to itself: the display
    // without its screen's number tells how many there are.
    const std::string server = Display.substr(0, Display.rfind('.'));
    xcb_connection_t* first = xcb_connect(server.c_str(), nullptr);
    const int screens = xcb_connection_has_error(first) ? 0 : xcb_setup_roots_length(xcb_get_setup(first));
    xcb_disconnect(first);
    why = "the X server has no screen " + std::to_string(screen) +
          (screens == 1   ? " (its only screen is 0)"
           : screens > 1 ? " (its screens are 0 to " + std::to_string(screens - 1) + ")"
                          : "");
  } else if (xcb_connection_has_error(connection)) {
    Refused = true;
  } else {
    // The setup alone may come from a server that answers nothing after it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (xcb_connection_has_error(connection)) why = "the X server closed the connection";
  }
  xcb_disconnect(connection);
  return why;
}

// A probe's result, shared with its thread, which may outlive the wait.
struct TXProbe {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  bool Refused = false;
  std::string Why;
};

}  // namespace

std::string NoAnswerWithin(TProbeClock::duration Waited) {
  const auto tenths = (std::chrono::duration_cast<std::chrono::milliseconds>(Waited).count() + 50) / 100;
  std::string within = "no answer within " + std::to_string(tenths / 10);
  if (tenths % 10) {
    within += '.';
    within += static_cast<char>('0' + tenths % 10);
  }
  return within + (tenths == 10 ? " second" : " seconds");
}

std::string XDisplayFailure(const std::string& Display, TProbeClock::time_point Deadline, bool& TimedOut) {
  const std::string name = "cannot open display " + Quoted(Display);
  const TProbeClock::time_point started = TProbeClock::now();
  // What libxcb writes on stderr meanwhile is read back.
  const int written = memfd_create("veskari-probe", MFD_CLOEXEC);
  const int real = written >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
  if (real >= 0) dup2(written, STDERR_FILENO);
  const auto probe = std::make_shared<TXProbe>();
  std::thread([probe, Display] {
    bool refused = false;
    std::string why = XServerFailure(Display, refused);
    const std::lock_guard<std::mutex> lock(probe->Lock);
    probe->Why = std::move(why);
    probe->Refused = refused;
    probe->Finished = true;
    probe->Done.notify_one();
  }).detach();
  std::unique_lock<std::mutex> lock(probe->Lock);
  TimedOut = !probe->Done.wait_until(lock, Deadline, [&] { return probe->Finished; });
  if (real >= 0) {
    dup2(real, STDERR_FILENO);
    close(real);
  }
  std::string refusal(256, '\0');
  const ssize_t got = written >= 0 ? pread(written, refusal.data(), refusal.size(), 0) : -1;
  if (written >= 0) close(written);
  if (TimedOut) return name + ": " + NoAnswerWithin(Deadline - started);
  if (!probe->Refused) return probe->Why.empty() ? "" : name + ": " + probe->Why;
  refusal.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  refusal = refusal.substr(0, refusal.find('\n'));
  return name + ": " + (refusal.empty() ? XConnectionLost(Display) : "the X server refused the connection: " + refusal);
}

std::string WaylandDisplayFailure(const std::string& Name, const std::string& RuntimeDir,
                                  TProbeClock::time_point Deadline) {
  const std::string failure = "cannot open Wayland display " + Quoted(Name);
  const TProbeClock::time_point started = TProbeClock::now();
  std::string path = Name;
  if (Name.front() != '/') {
    if (RuntimeDir.empty()) return failure + ": XDG_RUNTIME_DIR is not set";
    path = RuntimeDir + "/" + Name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return failure + ": the socket's path is too long";
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socketFd < 0) return failure + ": " + std::strerror(errno);
  struct TClose {
    int Fd;
    ~TClose() { close(Fd); }
  } closing{socketFd};
  // A compositor whose queue of connections is full turns a connection away
  // with EAGAIN until it takes some.
  while (connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return failure + ": " + path + ": " + std::strerror(errno);
    if (TProbeClock::now() >= Deadline) return failure + ": " + NoAnswerWithin(Deadline - started);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // wl_display.sync (object 1, request 0) for a new wl_callback 2; its done
  // event (object 2, event 0) is the answer.
  const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  if (send(socketFd, sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync))
    return failure + ": the compositor closed the connection";
  std::string received;
  for (;;) {
    for (std::size_t at = 0; received.size() - at >= 8;) {
      std::uint32_t header[2];
      std::memcpy(header, received.data() + at, sizeof header);
      const std::size_t size = header[1] >> 16;
      if (size < 8) return failure + ": the compositor sent what is not the Wayland protocol";
      if (received.size() - at < size) break;
      if (header[0] == 2 && (header[1] & 0xFFFF) == 0) return "";
      // wl_display.error: the object, a code and a message.
      if (header[0] == 1 && (header[1] & 0xFFFF) == 0 && size >= 20) {
        std::uint32_t length = 0;
        std::memcpy(&length, received.data() + at + 16, sizeof length);
        const std::string message = received.substr(at + 20, std::min<std::size_t>(length, size - 20));
        return failure + ": the compositor reported an error: " + message.substr(0, message.find('\0'));
      }
      at += size;
    }
    if (!Readable(socketFd, Deadline)) return failure + ": " + NoAnswerWithin(Deadline - started);
    char buffer[4096];
    const ssize_t got = recv(socketFd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return failure + ": the compositor closed the connection";
    received.append(buffer, static_cast<std::size_t>(got));
  }
}
