// What each system's run-time routines give the socket calls of
// platform/WinSock.h: the system's own start-up and resolver, in plain values
// (the host entries as views of what the system keeps), and errors as Windows Sockets
// numbers them. Implemented where the system's headers are seen
// (posix/SystemSockets.cpp, win32rt/SystemSockets.cpp), which never see
// platform/WinSock.h, whose names would clash with the system's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace SystemSockets {

struct TStartup {
  std::uint16_t Version = 0;
  std::uint16_t HighVersion = 0;
  std::string Description;
  std::string SystemStatus;
  unsigned short MaxSockets = 0;
  unsigned short MaxUdpDg = 0;
};

// A host entry as the system keeps it, read in place, not copied: it stays
// until the same thread's next lookup (on some systems any thread's), and
// storage the system keeps per thread may go with the thread. Each address
// holds AddressLength bytes.
struct THostView {
  char* Name = nullptr;
  char** Aliases = nullptr;
  int AddressType = 0;
  int AddressLength = 0;
  char** Addresses = nullptr;
};

// The view of the system's host entry, of whichever system's type.
template <class TSystemHost>
THostView ViewOf(const TSystemHost& Host) {
  THostView host;
  host.Name = Host.h_name;
  host.Aliases = Host.h_aliases;
  host.AddressType = Host.h_addrtype;
  host.AddressLength = Host.h_length < 0 ? 0 : Host.h_length;
  host.Addresses = Host.h_addr_list;
  return host;
}

// Each gives 0 (or the value) on success and sets Error on failure.
int Startup(std::uint16_t Requested, TStartup& Info);
int Cleanup(int& Error);
int HostName(char* Name, int Length, int& Error);
// The lookups give true with Host set, or false with Error set.
bool ByName(const char* Name, THostView& Host, int& Error);
bool ByAddress(const char* Address, int Length, int Type, THostView& Host, int& Error);
// inet_ntoa and inet_addr; the address in network order.
std::optional<std::string> AddressText(std::uint32_t Address);
std::uint32_t AddressOf(const char* Text);

}  // namespace SystemSockets
