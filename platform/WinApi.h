// The system's version query as the snapshot calls it: GetVersionExA filling
// an OSVERSIONINFOA, with the BOOL, TRUE and FALSE it speaks in. The
// platform's own declarations on every system (no system header is seen
// here), answered by each system's run-time routines: on Windows by the
// system's own call, on POSIX from the kernel (posix/WinApi.cpp).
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

// The caller sets dwOSVersionInfoSize first; a size the system does not take,
// or a failed query, gives FALSE and leaves the record as it was. Windows
// fills the record itself. On POSIX (148 bytes only): major, minor and build
// from the kernel release, the rest of the release and the kernel version in
// szCSDVersion, and platform id VER_PLATFORM_WIN32_NT, the family of
// protected, multi-user systems with per-user file permissions that a POSIX
// kernel is.
BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation);
