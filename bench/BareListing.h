// The floor for listing a directory: one bare getdents64 pass over it, with
// nothing done per entry but counting it.
#pragma once

#include <cstddef>

// The number of entries in Dir, "." and ".." included; -1 when it cannot be read.
long BareListing(const char* Dir);
