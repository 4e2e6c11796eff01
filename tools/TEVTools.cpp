#include "tools/TEVTools.h"

WSADATA WinSockData;

void TEVToolsStartup() {
  Home = new THome;
  WSAStartup(0x0101, &WinSockData);
}

void TEVToolsShutdown() {
  delete Home;
  Home = nullptr;
  // The socket library is left to the system at exit: no WSACleanup.
}
