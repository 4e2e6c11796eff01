// Host name conversion through the system's IdnToAscii.
#include "platform/Idna.h"
#include "platform/win32rt/WideText.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace {

using TIdnToAscii = int(WINAPI*)(DWORD, LPCWSTR, int, LPWSTR, int);

// The system directory's copy, by its full path: a search by the bare name
// would take one in the program's directory first. LoadLibraryExW's
// LOAD_LIBRARY_SEARCH_SYSTEM32 says the same, but Vista has it only with an
// update.
HMODULE LoadSystemLibrary(std::wstring_view Name) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
    if (length == 0) return nullptr;
    // Too small a buffer gives the size needed, its zero included.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length);
  }
  path += L'\\';
  path += Name;
  return LoadLibraryW(path.c_str());
}

// Normaliz.dll is loaded on the first lookup, not at start-up: one DLL less to
// map before the window shows.
TIdnToAscii SystemIdnToAscii() {
  static const TIdnToAscii call = [] {
    HMODULE library = LoadSystemLibrary(L"normaliz.dll");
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
