#include "platform/Random.h"

std::uint32_t RandSeed = 0;

int Random(int Range) {
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(Range)) * RandSeed) >> 32);
}
