/*
 * Puts capture-free lambdas into the shared ResolverCalls table for an observer's lifetime; they
 * reach it through Current, so two observers must not overlap.
 */
#include "tests/support/ResolverObserver.h"

#include "platform/Forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
TResolverObserver* Current = nullptr;
}

TResolverObserver::TResolverObserver() {
  Current = this;
  ResolverCalls.GetHostName = [](char* name, std::size_t length) {
    if (Current->HostName) return Current->HostName(name, length);
    return DefaultResolverCalls.GetHostName(name, length);
  };
  ResolverCalls.GetHostByName = [](const char* name) {
    Current->Calls.push_back({name, 0, Screen->Cursor()});
    if (Current->ByName) return Current->ByName(name);
    return DefaultResolverCalls.GetHostByName(name);
  };
  ResolverCalls.GetHostByAddr = [](const void* address, int length, int type) {
    std::uint32_t value = 0;
    // Copies at most four bytes, in the order given: a 16-byte address leaves just its first four
    // in value.
    std::memcpy(&value, address, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof value));
    Current->Calls.push_back({"", value, Screen->Cursor()});
    return DefaultResolverCalls.GetHostByAddr(address, length, type);
  };
}

TResolverObserver::~TResolverObserver() {
  // The table goes back first, since the lambdas dereference Current without a null check.
  ResolverCalls = DefaultResolverCalls;
  Current = nullptr;
}
