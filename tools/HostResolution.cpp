#include "tools/HostResolution.h"

#include "platform/Forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

const TResolverCalls DefaultResolverCalls{
    [](char* name, std::size_t length) { return ::gethostname(name, static_cast<int>(length)); },
    [](const char* name) { return ::gethostbyname(name); },
    [](const void* address, int length, int type) {
      return ::gethostbyaddr(static_cast<const char*>(address), length, type);
    },
};
TResolverCalls ResolverCalls = DefaultResolverCalls;

namespace {

// Puts the cursor back however the lookup leaves.
class THourGlass {
public:
  THourGlass() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~THourGlass() { Screen->SetCursor(FSaved); }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

private:
  TCursor FSaved;
};

constexpr std::size_t MaxDomainLength = 255;

}  // namespace

std::string LocalHostName() {
  char buffer[100];
  if (ResolverCalls.GetHostName(buffer, sizeof buffer) != 0) return "";
  // The system need not terminate a name that fills the buffer.
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string ResolverNameFor(const std::string& Name) {
  std::string name = Name == "Self" ? LocalHostName() : Name;
  const auto at = name.find('@');
  if (at != std::string::npos) name = "mail." + name.substr(at + 1, MaxDomainLength);
  return name;
}

std::string HostToAddress(const std::string& Name) {
  THourGlass hourGlass;
  const std::string name = ResolverNameFor(Name);
  const hostent* host = ResolverCalls.GetHostByName(name.c_str());
  if (!host || !host->h_addr_list || !host->h_addr_list[0]) return "";
  in_addr address{};
  const std::size_t length = host->h_length < 0 ? 0 : static_cast<std::size_t>(host->h_length);
  std::memcpy(&address, host->h_addr_list[0], std::min(length, sizeof address));
  return inet_ntoa(address);
}

std::string AddressToHost(const std::string& Address) {
  THourGlass hourGlass;
  // 32 bits in network order, whatever the library calls the type.
  const std::uint32_t address = inet_addr(Address.c_str());
  const hostent* host = ResolverCalls.GetHostByAddr(&address, 4, AF_INET);
  if (!host || !host->h_name) return "";
  return host->h_name;
}
