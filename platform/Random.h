// The platform's pseudo-random generator: a linear congruential state that
// starts at 0 and is never seeded by the platform itself.
#pragma once

#include <cstdint>

extern std::uint32_t RandSeed;

// A number from 0 to Range - 1.
int Random(int Range);
