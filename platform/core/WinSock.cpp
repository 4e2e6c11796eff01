// The socket calls of platform/WinSock.h over the system's (SystemSockets.h).
// The calls that can wait for the resolver run as blocking calls
// (BlockingCall.h): on a kept worker thread while the windows stay alive.
// No caller ever reads a buffer the system keeps for a thread that may end
// before the next lookup (see THostEntry).
#include "platform/WinSock.h"

#include "platform/core/BlockingCall.h"
#include "platform/core/SystemSockets.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

thread_local int LastError = 0;

int Failed(int Error) {
  LastError = Error;
  return SOCKET_ERROR;
}

// The one host entry the lookups hand out. One made on the kept worker
// points into what the system keeps for that thread, which lasts until the
// worker's next lookup: nothing is copied. One made on any other thread, whose
// storage may go with it, is copied into storage of its own, reused.
class THostEntry {
public:
  hostent* Keep(const SystemSockets::THostView& Host, bool OnKeptWorker) {
    const std::lock_guard lock(FMutex);
    if (OnKeptWorker) {
      Point(Host.Name, Host.Aliases, Host.Addresses, Host);
      return &FEntry;
    }
    FName = Host.Name ? Host.Name : "";
    CopyList(Host.Aliases, FAliasTexts, FAliases, [](const char* alias) { return std::string(alias); });
    const auto addressLength = static_cast<std::size_t>(Host.AddressLength);
    CopyList(Host.Addresses, FAddressTexts, FAddresses,
             [&](const char* address) { return std::string(address, addressLength); });
    Point(FName.data(), FAliases.data(), FAddresses.data(), Host);
    return &FEntry;
  }

private:
  void Point(char* Name, char** Aliases, char** Addresses, const SystemSockets::THostView& Host) {
    FEntry.h_name = Name;
    FEntry.h_aliases = Aliases;
    FEntry.h_addrtype = static_cast<short>(Host.AddressType);
    FEntry.h_length = static_cast<short>(Host.AddressLength);
    FEntry.h_addr_list = Addresses;
  }

  template <class TText>
  static void CopyList(char** List, std::vector<std::string>& Texts, std::vector<char*>& Pointers, TText Text) {
    std::size_t count = 0;
    for (char** item = List; item && *item; ++item) ++count;
    Texts.resize(count);
    for (std::size_t i = 0; i < count; ++i) Texts[i] = Text(List[i]);
    Pointers.clear();
    for (std::string& text : Texts) Pointers.push_back(text.data());
    Pointers.push_back(nullptr);
  }

  std::mutex FMutex;
  std::string FName;
  std::vector<std::string> FAliasTexts;
  std::vector<std::string> FAddressTexts;
  std::vector<char*> FAliases;
  std::vector<char*> FAddresses;
  hostent FEntry{};
};

THostEntry HostEntry;

hostent* Kept(bool Found, const SystemSockets::THostView& Host, int Error, bool OnKeptWorker) {
  if (!Found) {
    LastError = Error;
    return nullptr;
  }
  return HostEntry.Keep(Host, OnKeptWorker);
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
  SystemSockets::THostView host;
  bool found = false;
  const bool onKeptWorker = RunBlockingCall([&] { found = SystemSockets::ByName(Name, host, error); });
  return Kept(found, host, error, onKeptWorker);
}

hostent* gethostbyaddr(const char* Address, int Length, int Type) {
  if (!Address) {
    LastError = WSAEFAULT;
    return nullptr;
  }
  int error = 0;
  SystemSockets::THostView host;
  bool found = false;
  const bool onKeptWorker =
      RunBlockingCall([&] { found = SystemSockets::ByAddress(Address, Length, Type, host, error); });
  return Kept(found, host, error, onKeptWorker);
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
