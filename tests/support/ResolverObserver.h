// Observers in front of the resolver calls: they record what each call was
// given and the screen cursor at that moment, then ask the real resolver. An
// observer may answer a call itself, for host entries no real resolver gives.
#pragma once

#include "platform/Types.h"
#include "tools/HostResolution.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TResolverCall {
  std::string Name;       // the name given to gethostbyname
  std::uint32_t Address = 0;  // the address given to gethostbyaddr
  TCursor CursorDuring = crDefault;
};

class TResolverObserver {
public:
  TResolverObserver();
  ~TResolverObserver();
  TResolverObserver(const TResolverObserver&) = delete;
  TResolverObserver& operator=(const TResolverObserver&) = delete;

  std::vector<TResolverCall> Calls;
  // When set, these answer in place of the C library.
  std::function<int(char*, std::size_t)> HostName;
  std::function<hostent*(const char*)> ByName;
};
