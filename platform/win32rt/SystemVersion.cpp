#include "platform/win32rt/SystemVersion.h"

#include <windows.h>

#include <cstddef>

// platform/WinApi.h's record is this one, field for field.
static_assert(sizeof(OSVERSIONINFOA) == 148);
static_assert(offsetof(OSVERSIONINFOA, dwPlatformId) == 16 && offsetof(OSVERSIONINFOA, szCSDVersion) == 20);

bool SystemGetVersionExA(void* Record) {
  return ::GetVersionExA(static_cast<OSVERSIONINFOA*>(Record)) != FALSE;
}
