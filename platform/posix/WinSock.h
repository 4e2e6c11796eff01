// Windows Sockets 1.1 on POSIX systems: the resolver calls and address
// conversions are the C library's own; only the start-up record and call are
// provided here.
#pragma once

#include "platform/Types.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  Word wVersion;
  Word wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};

constexpr Word MAKEWORD(std::uint8_t Low, std::uint8_t High) {
  return static_cast<Word>(Low | (High << 8));
}

// Fills the record; 0 on success. The C library needs no start-up, so this
// only reports the version granted (at most 1.1).
int WSAStartup(Word wVersionRequested, WSADATA* lpWSAData);
