// What each system's run-time routines give the socket calls of
// platform/WinSock.h: the system's own start-up and resolver, in plain values
// copied out of whatever the system keeps, and errors as Windows Sockets
// numbers them. Implemented where the system's headers are seen
// (posix/SystemSockets.cpp, win32rt/SystemSockets.cpp), which never see
// platform/WinSock.h, whose names would clash with the system's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SystemSockets {

struct TStartup {
  std::uint16_t Version = 0;
  std::uint16_t HighVersion = 0;
  std::string Description;
  std::string SystemStatus;
  unsigned short MaxSockets = 0;
  unsigned short MaxUdpDg = 0;
};

// A host entry as the system gave it; each address holds AddressLength bytes.
struct THost {
  std::string Name;
  std::vector<std::string> Aliases;
  int AddressType = 0;
  int AddressLength = 0;
  std::vector<std::string> Addresses;
};

// A copy of the system's host entry, of whichever system's type: the entry
// itself is the system's, overwritten by its next lookup.
template <class TSystemHost>
THost CopyOf(const TSystemHost& Host) {
  THost host;
  if (Host.h_name) host.Name = Host.h_name;
  for (char** alias = Host.h_aliases; alias && *alias; ++alias) host.Aliases.emplace_back(*alias);
  host.AddressType = Host.h_addrtype;
  host.AddressLength = Host.h_length < 0 ? 0 : Host.h_length;
  for (char** address = Host.h_addr_list; address && *address; ++address)
    host.Addresses.emplace_back(*address, static_cast<std::size_t>(host.AddressLength));
  return host;
}

// Each gives 0 (or the value) on success and sets Error on failure.
int Startup(std::uint16_t Requested, TStartup& Info);
int Cleanup(int& Error);
int HostName(char* Name, int Length, int& Error);
std::optional<THost> ByName(const char* Name, int& Error);
std::optional<THost> ByAddress(const char* Address, int Length, int Type, int& Error);
// inet_ntoa and inet_addr; the address in network order.
std::optional<std::string> AddressText(std::uint32_t Address);
std::uint32_t AddressOf(const char* Text);

}  // namespace SystemSockets
