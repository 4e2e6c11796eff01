// The version the system answers through its wide call, as the test
// program's own process sees it, for units that do not see <windows.h>.
#pragma once

#include <cstdint>
#include <string>

struct TSystemVersion {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;
  std::string ServicePack;  // UTF-8
};

TSystemVersion SystemVersion();
