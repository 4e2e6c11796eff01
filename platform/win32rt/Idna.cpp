// Host name conversion through the system's IdnToAscii.
#include "platform/Idna.h"
#include "platform/win32rt/WideText.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace {

using TIdnToAscii = int(WINAPI*)(DWORD, LPCWSTR, int, LPWSTR, int);

// Normaliz.dll is loaded on the first lookup, not at start-up: one DLL less to
// map before the window shows.
TIdnToAscii SystemIdnToAscii() {
  static const TIdnToAscii call = [] {
    HMODULE library = LoadLibraryW(L"normaliz.dll");
    return library ? reinterpret_cast<TIdnToAscii>(reinterpret_cast<void*>(GetProcAddress(library, "IdnToAscii")))
                   : nullptr;
  }();
  return call;
}

bool IsAscii(std::string_view Text) {
  for (const char c : Text)
    if (c == '\0' || static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

}  // namespace

std::string HostNameToAscii(const std::string& Name) {
  if (Name.empty() || Name.find('\0') != std::string::npos) return Name;
  // Only well-formed UTF-8 converts: a name that is not goes to the resolver as it is.
  const std::optional<std::wstring> wide = StrictWideOf(Name);
  if (!wide) return Name;
  const TIdnToAscii idnToAscii = SystemIdnToAscii();
  if (!idnToAscii) return Name;
  const int length = idnToAscii(0, wide->data(), static_cast<int>(wide->size()), nullptr, 0);
  if (length <= 0) return Name;
  std::wstring ascii(static_cast<std::size_t>(length), L'\0');
  if (idnToAscii(0, wide->data(), static_cast<int>(wide->size()), ascii.data(), length) != length) return Name;
  // The ASCII form holds nothing but ASCII.
  const std::string result = Utf8Of(ascii);
  return IsAscii(result) ? result : Name;
}
