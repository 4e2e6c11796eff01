// Who draws the frames on the Wayland compositor the program would start on,
// asked over the Wayland wire before Qt starts (libwayland is Qt's Wayland
// plugin's, not the program's): the compositor draws them where it offers
// server-side decorations (xdg-decoration) and answers a new toplevel with
// that mode; else it leaves them to the client. The probe's toplevel gets no
// buffer, so it is never mapped, and goes with the connection.
#include "platform/qt/Startup.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The compositor's socket, as libwayland finds it; empty when it names none.
std::string WaylandSocketPath() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const std::string display = name && *name ? name : "wayland-0";
  if (display.front() == '/') return display;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? std::string(runtime) + "/" + display : std::string();
}

// One connection speaking the wire protocol: requests of 32-bit words, events
// read whole as they come.
class TWaylandWire {
public:
  explicit TWaylandWire(const std::string& Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (Path.empty() || Path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, Path.data(), Path.size());
    FSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FSocket >= 0 && connect(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      close(FSocket);
      FSocket = -1;
    }
  }
  TWaylandWire(const TWaylandWire&) = delete;
  TWaylandWire& operator=(const TWaylandWire&) = delete;
  ~TWaylandWire() {
    if (FSocket >= 0) close(FSocket);
  }
  bool Connected() const { return FSocket >= 0; }

  // A string argument: its length with the terminating zero, then the bytes, padded to words.
  static std::vector<std::uint32_t> Words(std::string_view Text) {
    std::vector<std::uint32_t> words(1 + (Text.size() + 4) / 4, 0);
    words[0] = static_cast<std::uint32_t>(Text.size() + 1);
    std::memcpy(words.data() + 1, Text.data(), Text.size());
    return words;
  }
  void Request(std::uint32_t Object, std::uint16_t Opcode, std::initializer_list<std::vector<std::uint32_t>> Arguments) {
    std::vector<std::uint32_t> message{Object, 0};
    for (const auto& argument : Arguments) message.insert(message.end(), argument.begin(), argument.end());
    message[1] = static_cast<std::uint32_t>(message.size() * 4) << 16 | Opcode;
    FOut.insert(FOut.end(), message.begin(), message.end());
  }
  bool Flush() {
    const char* bytes = reinterpret_cast<const char*>(FOut.data());
    std::size_t left = FOut.size() * 4;
    while (left > 0) {
      const ssize_t sent = send(FSocket, bytes, left, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes += sent;
      left -= static_cast<std::size_t>(sent);
    }
    FOut.clear();
    return true;
  }

  struct TEvent {
    std::uint32_t Object = 0;
    std::uint16_t Opcode = 0;
    std::vector<std::uint32_t> Arguments;
  };
  // The next event, waiting until Deadline at most; false when none comes.
  bool Next(TEvent& Event, std::chrono::steady_clock::time_point Deadline) {
    for (;;) {
      if (FIn.size() >= 8) {
        std::uint32_t header[2];
        std::memcpy(header, FIn.data(), sizeof header);
        const std::size_t size = header[1] >> 16;
        if (size < 8 || size % 4 != 0) return false;
        if (FIn.size() >= size) {
          Event.Object = header[0];
          Event.Opcode = static_cast<std::uint16_t>(header[1] & 0xFFFF);
          Event.Arguments.assign((size - 8) / 4, 0);
          std::memcpy(Event.Arguments.data(), FIn.data() + 8, size - 8);
          FIn.erase(0, size);
          return true;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{FSocket, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t got = recv(FSocket, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      FIn.append(buffer, static_cast<std::size_t>(got));
    }
  }

private:
  int FSocket = -1;
  std::vector<std::uint32_t> FOut;
  std::string FIn;
};

// The string argument at Words[At], and the index after it.
std::string_view StringAt(const std::vector<std::uint32_t>& Words, std::size_t At, std::size_t& After) {
  if (At >= Words.size()) return {};
  const std::size_t length = Words[At];
  const std::size_t words = (length + 3) / 4;
  if (length == 0 || At + 1 + words > Words.size()) return {};
  After = At + 1 + words;
  return {reinterpret_cast<const char*>(Words.data() + At + 1), length - 1};
}

// The compositor's answers are quick; one that keeps it waiting longer is
// left to Qt and the start's own watch.
constexpr auto ProbeTime = std::chrono::seconds(1);

// The object ids the probe makes, in order (1 is the display).
enum : std::uint32_t { Registry = 2, RegistryDone, Compositor, WmBase, DecorationManager, Surface, XdgSurface,
                       Toplevel, Decoration, FirstSync, SecondSync };

}  // namespace

TCompositorFrames CompositorFrames() {
  TWaylandWire wire(WaylandSocketPath());
  if (!wire.Connected()) return TCompositorFrames::Unknown;
  const auto deadline = std::chrono::steady_clock::now() + ProbeTime;
  // wl_display.get_registry, then wl_display.sync: every global comes before the sync's done.
  wire.Request(1, 1, {{Registry}});
  wire.Request(1, 0, {{RegistryDone}});
  if (!wire.Flush()) return TCompositorFrames::Unknown;
  struct TGlobal {
    std::uint32_t Name = 0;
    std::uint32_t Version = 0;
  };
  TGlobal compositor, wmBase, decorations;
  TWaylandWire::TEvent event;
  std::uint32_t waitingFor = RegistryDone;
  std::uint32_t mode = 0;
  while (wire.Next(event, deadline)) {
    // wl_display.error: the probe is not to be trusted.
    if (event.Object == 1 && event.Opcode == 0) return TCompositorFrames::Unknown;
    if (event.Object == Registry && event.Opcode == 0 && event.Arguments.size() >= 3) {
      std::size_t after = 0;
      const std::string_view interface = StringAt(event.Arguments, 1, after);
      if (after >= event.Arguments.size()) continue;
      const TGlobal global{event.Arguments[0], event.Arguments[after]};
      if (interface == "wl_compositor") compositor = global;
      if (interface == "xdg_wm_base") wmBase = global;
      if (interface == "zxdg_decoration_manager_v1") decorations = global;
    } else if (event.Object == WmBase && event.Opcode == 0 && !event.Arguments.empty()) {
      wire.Request(WmBase, 3, {{event.Arguments[0]}});  // xdg_wm_base.pong
      if (!wire.Flush()) return TCompositorFrames::Unknown;
    } else if (event.Object == Decoration && event.Opcode == 0 && !event.Arguments.empty()) {
      mode = event.Arguments[0];  // zxdg_toplevel_decoration_v1.configure
    } else if (event.Object == waitingFor && event.Opcode == 0) {
      if (waitingFor == RegistryDone) {
        if (!decorations.Name) return TCompositorFrames::Client;
        if (!compositor.Name || !wmBase.Name) return TCompositorFrames::Unknown;
        // A toplevel of no content, with a decoration whose mode is the
        // compositor's to say after the first commit.
        const auto bind = [&wire](const TGlobal& Global, std::string_view Interface, std::uint32_t Id) {
          std::vector<std::uint32_t> interface = TWaylandWire::Words(Interface);
          wire.Request(Registry, 0, {{Global.Name}, interface, {1, Id}});
        };
        bind(compositor, "wl_compositor", Compositor);
        bind(wmBase, "xdg_wm_base", WmBase);
        bind(decorations, "zxdg_decoration_manager_v1", DecorationManager);
        wire.Request(Compositor, 0, {{Surface}});
        wire.Request(WmBase, 2, {{XdgSurface, Surface}});
        wire.Request(XdgSurface, 1, {{Toplevel}});
        wire.Request(DecorationManager, 1, {{Decoration, Toplevel}});
        wire.Request(Surface, 6, {});
        wire.Request(1, 0, {{FirstSync}});
        waitingFor = FirstSync;
      } else if (waitingFor == FirstSync) {
        // A compositor may send the configuration only once it is idle again.
        wire.Request(1, 0, {{SecondSync}});
        waitingFor = SecondSync;
      } else {
        break;
      }
      if (!wire.Flush()) return TCompositorFrames::Unknown;
    }
  }
  if (mode == 1) return TCompositorFrames::Client;
  if (mode == 2) return TCompositorFrames::Server;
  return TCompositorFrames::Unknown;
}
