// Name to address and address to name through the system resolver. Each lookup
// shows the hourglass for its duration and gives "" when nothing was found.
#pragma once

#include "platform/WinSock.h"

#include <cstddef>
#include <string>

// The resolver calls the lookups make. They are the socket library's own; tests
// may put observers in front of them and must put the defaults back. The
// types are ones every socket library takes.
struct TResolverCalls {
  int (*GetHostName)(char* Name, std::size_t Length);
  hostent* (*GetHostByName)(const char* Name);
  hostent* (*GetHostByAddr)(const void* Address, int Length, int Type);
};
extern const TResolverCalls DefaultResolverCalls;
extern TResolverCalls ResolverCalls;

std::string LocalHostName();
// The name handed to the resolver for Name: "Self" is this machine, and an
// e-mail address stands for the mail host of its domain (at most 255
// characters of it); a name with non-ASCII characters goes in its ASCII form.
std::string ResolverNameFor(const std::string& Name);
std::string HostToAddress(const std::string& Name);
std::string AddressToHost(const std::string& Address);
