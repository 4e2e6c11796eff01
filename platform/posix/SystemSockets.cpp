// The socket calls of platform/WinSock.h on POSIX: the C library's resolver.
// The C library needs no start-up; the start-up only reports the version
// granted (at most 1.1) and counts start-ups for the clean-ups.
#include "platform/core/SystemSockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace SystemSockets {

namespace {

// Wraps the C library's resolver and address calls, and keeps a process-wide count of granted
// start-ups. Both lookups pass their result through one helper, which either fills the caller's
// view or turns the resolver's error into a Windows Sockets number. Startup returns its error code
// directly, while the calls with an Error parameter set it only on failure. The lookups do not
// check the count.
constexpr int WsaEFault = 10014;
constexpr int WsaVerNotSupported = 10092;
constexpr int WsaNotInitialised = 10093;
constexpr int WsaHostNotFound = 11001;
constexpr int WsaTryAgain = 11002;
constexpr int WsaNoRecovery = 11003;
constexpr int WsaNoData = 11004;

std::atomic<int> Outstanding{0};

// h_errno as Windows Sockets numbers it.
int ResolverError(int Error) {
  switch (Error) {
    case HOST_NOT_FOUND: return WsaHostNotFound;
    case TRY_AGAIN: return WsaTryAgain;
    case NO_RECOVERY: return WsaNoRecovery;
    default: return WsaNoData;
  }
}

// The lookup must come immediately before this, since h_errno holds only the latest failure. Host
// stays the C library's storage, which a later lookup may overwrite, and is not freed here.
bool Viewed(const hostent* Host, THostView& View, int& Error) {
  if (!Host) {
    Error = ResolverError(h_errno);
    return false;
  }
  View = ViewOf(*Host);
  return true;
}

}  // namespace

int Startup(std::uint16_t Requested, TStartup& Info) {
  const std::uint16_t highest = 0x0101;
  Info = TStartup{};
  Info.HighVersion = highest;
  // The major version is in the low byte: 0x0201 asks for 1.2 and is granted 0x0101, while 0x0001
  // asks for 1.0 and is granted unchanged.
  const unsigned major = Requested & 0xFF;
  const unsigned minor = Requested >> 8;
  if (major == 0) return WsaVerNotSupported;
  const bool aboveHighest = major > 1 || (major == 1 && minor > 1);
  Info.Version = aboveHighest ? highest : Requested;
  Info.Description = "POSIX sockets";
  Info.SystemStatus = "Running";
  Info.MaxSockets = 32767;
  Info.MaxUdpDg = 65467;
  ++Outstanding;
  return 0;
}

int Cleanup(int& Error) {
  int outstanding = Outstanding.load();
  // A failed exchange reloads outstanding, so racing clean-ups never take the count below zero. A
  // successful one leaves the old value: 1 here means the count is now 0.
  while (outstanding > 0 && !Outstanding.compare_exchange_weak(outstanding, outstanding - 1)) {
  }
  if (outstanding > 0) return 0;
  Error = WsaNotInitialised;
  return -1;
}

int HostName(char* Name, int Length, int& Error) {
  if (::gethostname(Name, static_cast<std::size_t>(Length)) == 0) return 0;
  Error = errno == ENAMETOOLONG ? WsaEFault : WsaNoRecovery;
  return -1;
}

bool ByName(const char* Name, THostView& Host, int& Error) {
  return Viewed(::gethostbyname(Name), Host, Error);
}

bool ByAddress(const char* Address, int Length, int Type, THostView& Host, int& Error) {
  if (Length < 0) {
    Error = WsaEFault;
    return false;
  }
  return Viewed(::gethostbyaddr(Address, static_cast<socklen_t>(Length), Type), Host, Error);
}

std::optional<std::string> AddressText(std::uint32_t Address) {
  in_addr address{};
  address.s_addr = Address;
  char text[INET_ADDRSTRLEN];
  if (!inet_ntop(AF_INET, &address, text, sizeof text)) return std::nullopt;
  return std::string(text);
}

// Malformed text gives INADDR_NONE, the same value as 255.255.255.255.
std::uint32_t AddressOf(const char* Text) { return ::inet_addr(Text); }

}  // namespace SystemSockets
