// The version query's stand-in for POSIX systems: the record and the call in
// the shape platform/WinApi.h promises, answered from uname.
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using BOOL = int;
using CHAR = char;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "the record's size is part of the call");

// The caller sets dwOSVersionInfoSize to 148 first; any other size, or a
// failed query, gives FALSE and leaves the record as it was.
// On POSIX: major, minor and build from the kernel release, the rest of the
// release and the kernel version in szCSDVersion, and platform id
// VER_PLATFORM_WIN32_NT, the family of protected, multi-user systems with
// per-user file permissions that a POSIX kernel is.
BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation);
