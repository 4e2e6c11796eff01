#include "platform/WinApi.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Reads the decimal number at the front of Text and drops it; 0 when there is none.
DWORD TakeNumber(std::string_view& Text) {
  DWORD value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (error != std::errc()) value = 0;
  Text.remove_prefix(static_cast<std::size_t>(end - Text.data()));
  return value;
}

// Drops a "." only when a number follows, so "6.1-rc2" leaves "-rc2" for the text.
bool TakeDot(std::string_view& Text) {
  if (Text.size() < 2 || Text[0] != '.' || Text[1] < '0' || Text[1] > '9') return false;
  Text.remove_prefix(1);
  return true;
}

}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation) {
  if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
    return FALSE;
  utsname names{};
  if (uname(&names) != 0) return FALSE;

  // "6.1.0-18-amd64": 6, 1 and 0; "-18-amd64" goes into the text.
  std::string_view release(names.release);
  const DWORD major = TakeNumber(release);
  const DWORD minor = TakeDot(release) ? TakeNumber(release) : 0;
  const DWORD build = TakeDot(release) ? TakeNumber(release) : 0;

  std::string text(release);
  if (!text.empty() && names.version[0] != '\0') text += ' ';
  text += names.version;

  OSVERSIONINFOA& info = *lpVersionInformation;
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.dwBuildNumber = build;
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info.szCSDVersion, 0, sizeof info.szCSDVersion);
  std::memcpy(info.szCSDVersion, text.data(), std::min(text.size(), sizeof info.szCSDVersion - 1));
  return TRUE;
}
