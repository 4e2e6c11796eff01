/*
 * Runs the resolver's host lookups through RunBlockingCall and gives the caller the result and
 * error code as if the lookup had run on its own thread.
 */
#include "platform/ResolverWait.h"

#include "platform/common/BlockingCall.h"
#include "platform/common/HostEntryCopy.h"

#ifndef _WIN32
#include <cerrno>
#endif

namespace {

thread_local THostEntryCopy<hostent> LastEntry;

// The call's error code, read where the call ran and set again on the caller's thread.
int LastError() {
#ifdef _WIN32
  return WSAGetLastError();
#else
  return h_errno;
#endif
}

void SetLastError(int Error) {
#ifdef _WIN32
  WSASetLastError(Error);
#else
  h_errno = Error;
#endif
}

template <class TCall>
hostent* EntryByWorker(TCall Call) {
  // Bound here, on the caller's thread: LastEntry is thread_local, so naming it inside the lambda
  // would reach the worker's own instance.
  THostEntryCopy<hostent>& copy = LastEntry;
  hostent* entry = nullptr;
  int error = 0;
  RunBlockingCall([&] {
    // Copied before the worker can run another lookup, which could overwrite the resolver's own
    // entry.
    entry = copy.Take(Call());
    error = LastError();
  });
  SetLastError(error);
  return entry;
}

}  // namespace

int WaitingGetHostName(char* Name, int Length) {
  int result = 0;
  int error = 0;
  RunBlockingCall([&] {
    result = ::gethostname(Name, static_cast<std::size_t>(Length));
    error = LastError();
  });
  SetLastError(error);
  return result;
}

hostent* WaitingGetHostByName(const char* Name) {
  return EntryByWorker([Name] { return ::gethostbyname(Name); });
}

hostent* WaitingGetHostByAddr(const char* Address, int Length, int Type) {
  return EntryByWorker([=] { return ::gethostbyaddr(Address, Length, Type); });
}
