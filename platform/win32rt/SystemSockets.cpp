// The socket calls of platform/WinSock.h on Windows: the system's own
// Windows Sockets (wsock32). Its host entries and texts live in buffers the
// system keeps per thread: the entries are handed on as views (the core
// copies those of a thread that may end), the texts copied out.
#include "platform/core/SystemSockets.h"

#include <windows.h>
#include <winsock.h>

namespace SystemSockets {

namespace {

bool Viewed(const hostent* Host, THostView& View, int& Error) {
  if (!Host) {
    Error = WSAGetLastError();
    return false;
  }
  View = ViewOf(*Host);
  return true;
}

}  // namespace

int Startup(std::uint16_t Requested, TStartup& Info) {
  WSADATA data{};
  const int result = ::WSAStartup(Requested, &data);
  Info = TStartup{};
  Info.Version = data.wVersion;
  Info.HighVersion = data.wHighVersion;
  Info.Description.assign(data.szDescription, strnlen(data.szDescription, sizeof data.szDescription));
  Info.SystemStatus.assign(data.szSystemStatus, strnlen(data.szSystemStatus, sizeof data.szSystemStatus));
  Info.MaxSockets = data.iMaxSockets;
  Info.MaxUdpDg = data.iMaxUdpDg;
  return result;
}

int Cleanup(int& Error) {
  if (::WSACleanup() == 0) return 0;
  Error = WSAGetLastError();
  return -1;
}

int HostName(char* Name, int Length, int& Error) {
  if (::gethostname(Name, Length) == 0) return 0;
  Error = WSAGetLastError();
  return -1;
}

bool ByName(const char* Name, THostView& Host, int& Error) {
  return Viewed(::gethostbyname(Name), Host, Error);
}

bool ByAddress(const char* Address, int Length, int Type, THostView& Host, int& Error) {
  return Viewed(::gethostbyaddr(Address, Length, Type), Host, Error);
}

std::optional<std::string> AddressText(std::uint32_t Address) {
  in_addr address{};
  address.s_addr = Address;
  const char* text = ::inet_ntoa(address);
  if (!text) return std::nullopt;
  return std::string(text);
}

std::uint32_t AddressOf(const char* Text) { return ::inet_addr(Text); }

}  // namespace SystemSockets
