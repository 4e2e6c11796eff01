/*
 * Copies GetVersionExW's answer into plain types.
 */
#include "tests/win32/support/SystemVersion.h"

#include "tests/win32/Win32Fixtures.h"

TSystemVersion SystemVersion() {
  OSVERSIONINFOW info{};
  // GetVersionExW fails unless the size is set first.
  info.dwOSVersionInfoSize = sizeof info;
  EXPECT_TRUE(GetVersionExW(&info));
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, Utf8(info.szCSDVersion)};
}
