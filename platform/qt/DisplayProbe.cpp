// The probes of the displays, before the toolkit starts. libxcb's connection
// blocks until the server answers its setup, so the X probe runs in a child
// process that is ended at the deadline; the Wayland probe is one
// wl_display.sync on a socket of its own, read with poll().
#include "platform/qt/DisplayProbe.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

bool WriteAll(int Fd, const std::string& Text) {
  for (std::size_t at = 0; at < Text.size();) {
    const ssize_t put = write(Fd, Text.data() + at, Text.size() - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += static_cast<std::size_t>(put);
  }
  return true;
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

// In the probe's child: why the X server at Display cannot be used; empty when
// it answers. libxcb writes a server's reason for turning the client away on
// stderr itself, which is read back here.
std::string XServerFailure(const std::string& Display) {
  const int written = memfd_create("veskari-probe", MFD_CLOEXEC);
  if (written >= 0) dup2(written, STDERR_FILENO);
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(Display.c_str(), &screen);
  if (xcb_connection_has_error(connection) == XCB_CONN_CLOSED_INVALID_SCREEN) {
    // libxcb has counted the screens and kept them to itself: the display
    // without its screen's number tells how many there are.
    const std::string server = Display.substr(0, Display.rfind('.'));
    xcb_connection_t* first = xcb_connect(server.c_str(), nullptr);
    const int screens = xcb_connection_has_error(first) ? 0 : xcb_setup_roots_length(xcb_get_setup(first));
    return "the X server has no screen " + std::to_string(screen) +
           (screens == 1   ? " (its only screen is 0)"
            : screens > 1 ? " (its screens are 0 to " + std::to_string(screens - 1) + ")"
                           : "");
  }
  if (xcb_connection_has_error(connection)) {
    std::string refusal(256, '\0');
    const ssize_t got = written >= 0 ? pread(written, refusal.data(), refusal.size(), 0) : -1;
    refusal.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    refusal = refusal.substr(0, refusal.find('\n'));
    return refusal.empty() ? XConnectionLost(Display) : "the X server refused the connection: " + refusal;
  }
  // The setup alone may come from a server that answers nothing after it.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  return xcb_connection_has_error(connection) ? "the X server closed the connection" : "";
}

}  // namespace

std::string NoAnswerWithin(TProbeClock::duration Waited) {
  const auto tenths = (std::chrono::duration_cast<std::chrono::milliseconds>(Waited).count() + 50) / 100;
  std::string seconds = std::to_string(tenths / 10);
  if (tenths % 10) seconds += "." + std::to_string(tenths % 10);
  return "no answer within " + seconds + (tenths == 10 ? " second" : " seconds");
}

std::string XDisplayFailure(const std::string& Display, TProbeClock::time_point Deadline) {
  const std::string name = "cannot open display " + Quoted(Display);
  const TProbeClock::time_point started = TProbeClock::now();
  int result[2];
  if (pipe2(result, O_CLOEXEC) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    const std::string why = XServerFailure(Display);
    WriteAll(result[1], why.empty() ? "+" : "-" + why);
    _exit(0);
  }
  close(result[1]);
  // Without a child to ask, the toolkit's own connection tells, within the start's watch.
  if (child < 0) {
    close(result[0]);
    return "";
  }
  std::string answer;
  bool ended = false;
  while (!ended && Readable(result[0], Deadline)) {
    char buffer[512];
    const ssize_t got = read(result[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      ended = true;
    else
      answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(result[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended) return name + ": " + NoAnswerWithin(Deadline - started);
  if (answer.empty()) return name + ": the connection attempt ended abnormally";
  return answer[0] == '+' ? "" : name + ": " + answer.substr(1);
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
