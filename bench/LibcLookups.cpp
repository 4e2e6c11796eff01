/*
 * Makes the bare calls and returns text in the library's own static storage, which a later call
 * may overwrite.
 */
#include "bench/LibcLookups.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

const char* LibcHostToAddress(const char* Name) {
  const hostent* host = gethostbyname(Name);
  if (!host || !host->h_addr_list[0]) return "";
  in_addr address{};
  // Copied because the entry is only a char pointer.
  std::memcpy(&address, host->h_addr_list[0], sizeof address);
  return inet_ntoa(address);
}

const char* LibcAddressToHost(const char* Address) {
  const in_addr_t value = inet_addr(Address);
  const hostent* host = gethostbyaddr(&value, 4, AF_INET);
  return host ? host->h_name : nullptr;
}
