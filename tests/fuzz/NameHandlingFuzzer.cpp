// libFuzzer target over the name handling of both lookups: the rewriting of
// the name and what reaches the resolver. The resolver calls are stand-ins
// that check their arguments and answer with host entries built from the
// input, including ones no real resolver gives (long addresses, empty lists).
#include "platform/Forms.h"
#include "platform/Idna.h"
#include "tools/HostResolution.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <idn2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* Condition, int Line) {
  std::fprintf(stderr, "name_fuzzer: check failed at line %d: %s\n", Line, Condition);
  std::abort();
}
#define CHECK(condition) ((condition) ? void() : Fail(#condition, __LINE__))

constexpr std::size_t HostNameBufferLength = 100;
constexpr std::size_t MaxDomainLength = 255;
// A family other than IPv4 (Windows Sockets' AF_INET6).
constexpr int OtherFamily = 23;

// One host entry as the stand-ins hand it out. Each address has exactly
// h_length bytes of its own allocation, so reading past it is caught.
struct TEntry {
  hostent Host{};
  std::string Name;
  std::vector<std::unique_ptr<unsigned char[]>> Buffers;
  std::vector<char*> List;
  char* NoAliases[1] = {nullptr};
};

enum class TEntryShape { None, NullList, EmptyList, Addresses };

struct TScenario {
  std::string Input;
  // What gethostname gives: a status and the bytes written into the buffer,
  // zero-terminated only when they fit.
  int HostNameStatus = 0;
  std::string HostNameBytes;
  TEntryShape Shape = TEntryShape::None;
  bool NullName = false;
  TEntry Entry;

  int HostNameCalls = 0;
  int ByNameCalls = 0;
  std::string ReachedName;  // what gethostbyname was given
  int ByAddrCalls = 0;

  std::string LocalName() const {
    if (HostNameStatus != 0) return "";
    const std::string bytes = HostNameBytes.substr(0, HostNameBufferLength);
    return bytes.substr(0, bytes.find('\0'));
  }
  const hostent* Answer() const { return Shape == TEntryShape::None ? nullptr : &Entry.Host; }
};

TScenario* Current = nullptr;

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

bool IsAscii(const std::string& Text) {
  return std::all_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// How many characters the first i bytes of Text hold, for each i.
std::vector<std::size_t> PrefixCharacters(const std::string& Text) {
  std::vector<std::size_t> counts{0};
  std::size_t run = 0;
  for (const char c : Text) {
    const bool continuation = IsContinuation(static_cast<unsigned char>(c));
    // A lead byte and up to three continuation bytes make one character.
    if (!continuation || run == 0 || run == 4) {
      counts.push_back(counts.back() + 1);
      run = continuation ? 4 : 1;
    } else {
      counts.push_back(counts.back());
      ++run;
    }
  }
  return counts;
}

// The ASCII form as libidn2 gives it, or nothing.
bool LibraryAscii(const std::string& Name, std::string& Ascii) {
  char* out = nullptr;
  if (Name.find('\0') != std::string::npos || idn2_to_ascii_8z(Name.c_str(), &out, IDN2_NONTRANSITIONAL) != IDN2_OK)
    return false;
  Ascii = out;
  idn2_free(out);
  return true;
}

// What must reach gethostbyname for Input, stated as properties rather than
// as a second copy of the rewriting.
void CheckResolverName(const std::string& Input, const std::string& Name) {
  const std::string base = Input == "Self" ? Current->LocalName() : Input;
  const std::size_t at = base.find('@');
  std::string before = base;  // the name before the ASCII conversion
  if (at != std::string::npos) {
    const std::string rest = base.substr(at + 1);
    // The longest prefix of the domain with at most 255 characters: a
    // letter's bytes stay together.
    const std::vector<std::size_t> counts = PrefixCharacters(rest);
    std::size_t length = rest.size();
    while (counts[length] > MaxDomainLength) --length;
    CHECK(length <= 4 * MaxDomainLength);
    CHECK(counts[length] == std::min(counts.back(), MaxDomainLength));
    before = "mail." + rest.substr(0, length);
  }
  if (IsAscii(before)) {
    CHECK(Name == before);
    return;
  }
  std::string ascii;
  if (!LibraryAscii(before, ascii)) {
    CHECK(Name == before);
    return;
  }
  CHECK(Name == ascii);
  CHECK(IsAscii(Name));
  CHECK(HostNameToAscii(Name) == Name);
  // The ASCII form decodes to a name that converts back to it.
  char* decoded = nullptr;
  if (idn2_to_unicode_8z8z(Name.c_str(), &decoded, 0) == IDN2_OK) {
    CHECK(HostNameToAscii(decoded) == Name);
    idn2_free(decoded);
  }
}

int StandInGetHostName(char* Name, std::size_t Length) {
  ++Current->HostNameCalls;
  CHECK(Name != nullptr);
  CHECK(Length == HostNameBufferLength);
  // The whole buffer must be writable.
  std::memset(Name, 0x5A, Length);
  const std::string& bytes = Current->HostNameBytes;
  std::memcpy(Name, bytes.data(), std::min(bytes.size(), Length));
  if (bytes.size() < Length) Name[bytes.size()] = '\0';
  return Current->HostNameStatus;
}

hostent* StandInGetHostByName(const char* Name) {
  ++Current->ByNameCalls;
  CHECK(Screen->Cursor() == crHourGlass);
  CHECK(Name != nullptr);
  // Reading it as C text checks that it is zero-terminated.
  Current->ReachedName = Name;
  return const_cast<hostent*>(Current->Answer());
}

hostent* StandInGetHostByAddr(const void* Address, int Length, int Type) {
  ++Current->ByAddrCalls;
  CHECK(Screen->Cursor() == crHourGlass);
  CHECK(Address != nullptr);
  CHECK(Length == 4);
  CHECK(Type == AF_INET);
  std::uint32_t value;
  std::memcpy(&value, Address, sizeof value);
  CHECK(value == inet_addr(Current->Input.c_str()));
  return const_cast<hostent*>(Current->Answer());
}

void BuildEntry(FuzzedDataProvider& Data, TScenario& Scenario) {
  static constexpr TEntryShape Shapes[] = {TEntryShape::None, TEntryShape::NullList, TEntryShape::EmptyList,
                                           TEntryShape::Addresses};
  static constexpr int Lengths[] = {4, 16, 0, 1, 3, 5, 8, 255, -1};
  Scenario.Shape = Data.PickValueInArray(Shapes);
  TEntry& entry = Scenario.Entry;
  entry.Host.h_length = static_cast<short>(Data.PickValueInArray(Lengths));
  entry.Host.h_addrtype = static_cast<short>(Data.ConsumeBool() ? AF_INET : OtherFamily);
  Scenario.NullName = Data.ConsumeBool();
  entry.Host.h_name = Scenario.NullName ? nullptr : entry.Name.data();
  entry.Host.h_aliases = entry.NoAliases;
  if (Scenario.Shape == TEntryShape::NullList) return;
  const int count = Scenario.Shape == TEntryShape::Addresses ? Data.ConsumeIntegralInRange(1, 4) : 0;
  const std::size_t length = static_cast<std::size_t>(std::max<int>(entry.Host.h_length, 0));
  for (int i = 0; i < count; ++i) {
    entry.Buffers.emplace_back(new unsigned char[length]);
    for (std::size_t b = 0; b < length; ++b) entry.Buffers.back()[b] = Data.ConsumeIntegral<unsigned char>();
    entry.List.push_back(reinterpret_cast<char*>(entry.Buffers.back().get()));
  }
  entry.List.push_back(nullptr);
  entry.Host.h_addr_list = entry.List.data();
}

// The dotted text of the first address: its first bytes, at most four,
// zero-filled when the entry gives fewer.
std::string ExpectedAddress(const TScenario& Scenario) {
  if (Scenario.Shape != TEntryShape::Addresses) return "";
  const hostent& host = Scenario.Entry.Host;
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(host.h_length, 0)), 4);
  unsigned char bytes[4] = {0, 0, 0, 0};
  std::memcpy(bytes, host.h_addr_list[0], length);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

std::string ExpectedHost(const TScenario& Scenario) {
  if (Scenario.Shape == TEntryShape::None || Scenario.NullName) return "";
  return Scenario.Entry.Name.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** Argv) {
  // The lookups set the screen cursor, so the platform must be up. Qt gets
  // only the program name: the fuzzer's flags are not its business.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qtArgc = 1;
  static char* qtArgv[] = {(*Argv)[0], nullptr};
  PlatformStartup(qtArgc, qtArgv);
  ResolverCalls = {StandInGetHostName, StandInGetHostByName, StandInGetHostByAddr};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Bytes, std::size_t Size) {
  FuzzedDataProvider data(Bytes, Size);
  TScenario scenario;
  // Inputs that exercise the word "Self" are too rare to leave to chance.
  scenario.Input = data.ConsumeBool() ? "Self" : data.ConsumeRandomLengthString();
  scenario.HostNameBytes = data.ConsumeRandomLengthString(2 * HostNameBufferLength);
  scenario.Entry.Name = data.ConsumeRandomLengthString(512);
  scenario.HostNameStatus = data.ConsumeBool() ? 0 : -1;
  static constexpr TCursor Cursors[] = {crDefault, crArrow, crIBeam, crHourGlass};
  const TCursor before = data.PickValueInArray(Cursors);
  BuildEntry(data, scenario);
  Current = &scenario;
  Screen->SetCursor(before);

  const std::string name = ResolverNameFor(scenario.Input);
  CheckResolverName(scenario.Input, name);
  CHECK(scenario.HostNameCalls == (scenario.Input == "Self" ? 1 : 0));
  CHECK(Screen->Cursor() == before);

  scenario.HostNameCalls = 0;
  const std::string address = HostToAddress(scenario.Input);
  CHECK(scenario.ByNameCalls == 1);
  // The name travels as C text: it ends at its first zero byte.
  CHECK(scenario.ReachedName == name.substr(0, name.find('\0')));
  CHECK(scenario.HostNameCalls == (scenario.Input == "Self" ? 1 : 0));
  CHECK(address == ExpectedAddress(scenario));
  CHECK(Screen->Cursor() == before);

  const std::string host = AddressToHost(scenario.Input);
  CHECK(scenario.ByAddrCalls == 1);
  CHECK(host == ExpectedHost(scenario));
  CHECK(Screen->Cursor() == before);

  Current = nullptr;
  Screen->SetCursor(crDefault);
  return 0;
}
