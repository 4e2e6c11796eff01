// GetVersionExA of platform/WinApi.h: the system's own call, made into the
// caller's record, whose layout is the system's (SystemVersion.cpp).
#include "platform/WinApi.h"

#include "platform/win32rt/SystemVersion.h"

BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation) {
  return SystemGetVersionExA(lpVersionInformation) ? TRUE : FALSE;
}
