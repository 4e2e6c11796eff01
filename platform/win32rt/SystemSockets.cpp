// The socket calls of platform/WinSock.h on Windows: the system's own
// Windows Sockets (wsock32). Its host entries and texts live in buffers the
// system keeps per thread; they are copied out before the call returns.
#include "platform/core/SystemSockets.h"

#include <windows.h>
#include <winsock.h>

namespace SystemSockets {

namespace {

std::optional<THost> Copied(const hostent* Host, int& Error) {
  if (!Host) {
    Error = WSAGetLastError();
    return std::nullopt;
  }
  return CopyOf(*Host);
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

std::optional<THost> ByName(const char* Name, int& Error) {
  return Copied(::gethostbyname(Name), Error);
}

std::optional<THost> ByAddress(const char* Address, int Length, int Type, int& Error) {
  return Copied(::gethostbyaddr(Address, Length, Type), Error);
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
