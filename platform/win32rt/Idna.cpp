// Host name conversion through the system's IdnToAscii.
#include "platform/Idna.h"

#include <windows.h>

#include <string_view>

namespace {

// Only well-formed UTF-8 converts: a name that is not goes to the resolver as it is.
bool StrictWide(std::string_view Text, std::wstring& Wide) {
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  if (length <= 0) return false;
  Wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), Wide.data(),
                             length) == length;
}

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

}  // namespace

std::string HostNameToAscii(const std::string& Name) {
  if (Name.empty() || Name.find('\0') != std::string::npos) return Name;
  std::wstring wide;
  if (!StrictWide(Name, wide)) return Name;
  const TIdnToAscii idnToAscii = SystemIdnToAscii();
  if (!idnToAscii) return Name;
  const int length = idnToAscii(0, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
  if (length <= 0) return Name;
  std::wstring ascii(static_cast<std::size_t>(length), L'\0');
  if (idnToAscii(0, wide.data(), static_cast<int>(wide.size()), ascii.data(), length) != length) return Name;
  // The ASCII form holds nothing but ASCII.
  std::string result;
  result.reserve(ascii.size());
  for (wchar_t character : ascii) {
    if (character == L'\0' || character > 0x7F) return Name;
    result += static_cast<char>(character);
  }
  return result;
}
