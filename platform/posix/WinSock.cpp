/*
 * Answers the start-up call by filling the caller's record with a negotiated version, fixed
 * descriptions and fixed limits; no socket is opened here.
 */
#include "platform/WinSock.h"

#include <cstring>

int WSAStartup(Word wVersionRequested, WSADATA* lpWSAData) {
  constexpr int WSAEFAULT = 10014;
  constexpr int WSAVERNOTSUPPORTED = 10092;
  if (!lpWSAData) return WSAEFAULT;
  std::memset(lpWSAData, 0, sizeof(*lpWSAData));
  const Word highest = MAKEWORD(1, 1);
  lpWSAData->wHighVersion = highest;
  if ((wVersionRequested & 0xFF) == 0) return WSAVERNOTSUPPORTED;
  // The low byte is the major version: 0x0202 (2.2) is cut to 1.1, while 0x0001 (1.0) is granted
  // as asked.
  const bool aboveHighest = (wVersionRequested & 0xFF) > 1 ||
                            ((wVersionRequested & 0xFF) == 1 && (wVersionRequested >> 8) > 1);
  lpWSAData->wVersion = aboveHighest ? highest : wVersionRequested;
  std::strncpy(lpWSAData->szDescription, "POSIX sockets", WSADESCRIPTION_LEN);
  std::strncpy(lpWSAData->szSystemStatus, "Running", WSASYS_STATUS_LEN);
  lpWSAData->iMaxSockets = 32767;
  lpWSAData->iMaxUdpDg = 65467;
  return 0;
}
