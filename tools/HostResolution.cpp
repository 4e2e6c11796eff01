#include "tools/HostResolution.h"

#include "platform/Forms.h"
#include "platform/Idna.h"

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

bool IsContinuationByte(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

// The first Count characters of Text (UTF-8), so a cut never splits a letter.
// A character is a byte that is not a continuation byte with at most three
// continuation bytes after it; any other byte counts as one character, so the
// cut holds at most four bytes a character even for text that is not UTF-8.
std::string FirstCharacters(const std::string& Text, std::size_t Count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; taken < Count && end < Text.size(); ++taken) {
    const bool lead = !IsContinuationByte(Text[end]);
    ++end;
    for (int extra = 0; lead && extra < 3 && end < Text.size() && IsContinuationByte(Text[end]); ++extra) ++end;
  }
  return Text.substr(0, end);
}

bool IsAscii(const std::string& Text) {
  for (const char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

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
  if (at != std::string::npos) name = "mail." + FirstCharacters(name.substr(at + 1), MaxDomainLength);
  // The system's resolver knows only ASCII names.
  if (!IsAscii(name)) name = HostNameToAscii(name);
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
