// The makers' message dialog: a typed message shown modally in the platform's
// standard dialog without buttons, closed by Enter, Esc or a click.
#pragma once

#include <cstdint>

// 2 chooses the feminine forms of address, every other value the masculine ones.
extern std::int32_t AddresseeSex;
// True keeps the platform's dialog captions; false puts the module's own in their place.
extern bool KeepStandardCaptions;

void TevDLGStartup();
void TevDLGShutdown();
