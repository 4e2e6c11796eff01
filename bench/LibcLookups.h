// The bare C-library lookups the resolver benchmark compares against, in a
// unit of their own: the platform's socket declarations, which the lookups
// under test use, take the same names as the C library's.
#pragma once

// The first address of Name as dotted text, "" when there is none.
const char* LibcHostToAddress(const char* Name);
// The name of a dotted Address, nullptr when there is none.
const char* LibcAddressToHost(const char* Address);
