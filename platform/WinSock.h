// Windows Sockets 1.1 as the tool module calls it: the start-up record and
// calls, the resolver calls and the address conversions, with the shapes and
// meanings the 1.1 interface gives them. These are the platform's own
// declarations on every system; no system header is seen here. The core
// defines the calls (core/WinSock.cpp) over each system's resolver
// (posix/, win32rt/), and what the system answers is copied into storage of
// our own before a caller sees it.
#pragma once

#include "platform/Types.h"

#include <cstdint>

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

constexpr int SOCKET_ERROR = -1;

// The errors WSAGetLastError gives.
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// Fills the record with the version granted (at most the highest the system
// has) and the system's description; 0 on success, else the error itself.
int WSAStartup(Word wVersionRequested, WSADATA* lpWSAData);
// Ends one start-up: 0, or SOCKET_ERROR when none is outstanding.
int WSACleanup();
// The error of this thread's last failed socket call.
int WSAGetLastError();

constexpr int AF_INET = 2;

// An IPv4 address: four bytes in network order, seen as bytes, two words or
// one 32-bit value.
struct in_addr {
  union {
    struct {
      std::uint8_t s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      std::uint16_t s_w1, s_w2;
    } S_un_w;
    std::uint32_t S_addr;
  } S_un;
};
static_assert(sizeof(in_addr) == 4);

// The value inet_addr gives for a text it cannot read.
constexpr std::uint32_t INADDR_NONE = 0xFFFFFFFFu;

// A host entry: its official name, its other names and its addresses (each
// h_length bytes of family h_addrtype), both lists ended by a null pointer.
struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

// This machine's name into Name (Length bytes at most); 0, or SOCKET_ERROR.
int gethostname(char* Name, int Length);
// The entry of a host name, or of an address of Type (AF_INET) Length bytes
// long; nullptr when the resolver finds none. The entry is held by the
// platform for the whole process, so a lookup made on another thread may be
// read where it is wanted; it stays valid until the next lookup of any
// thread, and its caller frees nothing of it.
hostent* gethostbyname(const char* Name);
hostent* gethostbyaddr(const char* Address, int Length, int Type);
// The address as dotted decimal text, in this thread's own buffer, valid
// until its next call on the same thread.
char* inet_ntoa(in_addr Address);
// Dotted text (also the shortened and numeric forms) as an address in network
// order; INADDR_NONE when the text is no address.
std::uint32_t inet_addr(const char* Text);
