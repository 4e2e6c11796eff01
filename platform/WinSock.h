// Windows Sockets 1.1: the start-up record and call, and the resolver calls
// and address conversions. On Windows the system's own (wsock32); elsewhere the
// C library's calls with the start-up of platform/posix/WinSock.h.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <winsock.h>
#else
#include "platform/posix/WinSock.h"
#endif
