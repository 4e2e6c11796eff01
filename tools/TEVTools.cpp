#include "tools/TEVTools.h"

WSADATA WinSockData;

void TEVToolsStartup() {
  WSAStartup(0x0101, &WinSockData);
}

void TEVToolsShutdown() {
  // The socket library is left to the system at exit: no WSACleanup.
}
