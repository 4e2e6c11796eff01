// The socket calls of platform/WinSock.h over the system's (SystemSockets.h).
// What the system answers is copied here into storage of our own, so no
// caller ever reads a buffer the system keeps per thread. The calls that can
// wait for the resolver run as blocking calls (BlockingCall.h): on a worker
// thread, whose copy of the answer is the one handed out, while the windows
// stay alive.
#include "platform/WinSock.h"

#include "platform/core/BlockingCall.h"
#include "platform/core/SystemSockets.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

thread_local int LastError = 0;

int Failed(int Error) {
  LastError = Error;
  return SOCKET_ERROR;
}

// The one host entry the lookups hand out, and everything it points into.
class THostEntry {
public:
  hostent* Keep(SystemSockets::THost Host) {
    const std::lock_guard lock(FMutex);
    FHost = std::move(Host);
    FAliases.clear();
    for (std::string& alias : FHost.Aliases) FAliases.push_back(alias.data());
    FAliases.push_back(nullptr);
    FAddresses.clear();
    for (std::string& address : FHost.Addresses) FAddresses.push_back(address.data());
    FAddresses.push_back(nullptr);
    FEntry.h_name = FHost.Name.data();
    FEntry.h_aliases = FAliases.data();
    FEntry.h_addrtype = static_cast<short>(FHost.AddressType);
    FEntry.h_length = static_cast<short>(FHost.AddressLength);
    FEntry.h_addr_list = FAddresses.data();
    return &FEntry;
  }

private:
  std::mutex FMutex;
  SystemSockets::THost FHost;
  std::vector<char*> FAliases;
  std::vector<char*> FAddresses;
  hostent FEntry{};
};

THostEntry HostEntry;

hostent* Kept(std::optional<SystemSockets::THost> Host, int Error) {
  if (!Host) {
    LastError = Error;
    return nullptr;
  }
  return HostEntry.Keep(std::move(*Host));
}

void CopyText(char* Target, std::size_t Room, const std::string& Text) {
  std::memset(Target, 0, Room + 1);
  std::memcpy(Target, Text.data(), std::min(Text.size(), Room));
}

}  // namespace

int WSAStartup(Word wVersionRequested, WSADATA* lpWSAData) {
  if (!lpWSAData) return WSAEFAULT;
  SystemSockets::TStartup info;
  const int result = SystemSockets::Startup(wVersionRequested, info);
  *lpWSAData = WSADATA{};
  lpWSAData->wVersion = info.Version;
  lpWSAData->wHighVersion = info.HighVersion;
  CopyText(lpWSAData->szDescription, WSADESCRIPTION_LEN, info.Description);
  CopyText(lpWSAData->szSystemStatus, WSASYS_STATUS_LEN, info.SystemStatus);
  lpWSAData->iMaxSockets = info.MaxSockets;
  lpWSAData->iMaxUdpDg = info.MaxUdpDg;
  return result;
}

int WSACleanup() {
  int error = 0;
  return SystemSockets::Cleanup(error) == 0 ? 0 : Failed(error);
}

int WSAGetLastError() { return LastError; }

// The machine's own name is read, never asked of the network: it does not wait.
int gethostname(char* Name, int Length) {
  if (!Name || Length < 0) return Failed(WSAEFAULT);
  int error = 0;
  return SystemSockets::HostName(Name, Length, error) == 0 ? 0 : Failed(error);
}

hostent* gethostbyname(const char* Name) {
  int error = 0;
  std::optional<SystemSockets::THost> host;
  RunBlockingCall([&] { host = SystemSockets::ByName(Name, error); });
  return Kept(std::move(host), error);
}

hostent* gethostbyaddr(const char* Address, int Length, int Type) {
  if (!Address) {
    LastError = WSAEFAULT;
    return nullptr;
  }
  int error = 0;
  std::optional<SystemSockets::THost> host;
  RunBlockingCall([&] { host = SystemSockets::ByAddress(Address, Length, Type, error); });
  return Kept(std::move(host), error);
}

char* inet_ntoa(in_addr Address) {
  thread_local char text[16];
  const auto written = SystemSockets::AddressText(Address.S_un.S_addr);
  if (!written || written->size() >= sizeof text) return nullptr;
  CopyText(text, sizeof text - 1, *written);
  return text;
}

std::uint32_t inet_addr(const char* Text) {
  return Text ? SystemSockets::AddressOf(Text) : INADDR_NONE;
}
