// The system's version query: GetVersionExA filling an OSVERSIONINFOA, with
// the BOOL, TRUE and FALSE it speaks in. On Windows these are the system's own;
// elsewhere platform/posix/WinApi.h answers from the kernel.
#pragma once

#ifdef _WIN32
#include <windows.h>
static_assert(sizeof(OSVERSIONINFOA) == 148, "the record's size is part of the call");
#else
#include "platform/posix/WinApi.h"
#endif
