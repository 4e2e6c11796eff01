// The record sizes GetVersionExA takes, for both programs: the 148-byte
// record on both, the 156-byte extended one on Windows only (README); any
// other size is refused and the record left as it was.
#pragma once

#include "platform/WinApi.h"

#include <cstddef>

struct TVersionSizeRow {
  const char* Case;
  DWORD Size;
  bool OnLinux;    // taken by the Linux program
  bool OnWindows;  // taken by the system
  bool TakenHere() const {
#ifdef _WIN32
    return OnWindows;
#else
    return OnLinux;
#endif
  }
};

inline const TVersionSizeRow VersionSizeRows[] = {
    {"no_size", 0, false, false},
    {"short", 100, false, false},
    {"one_byte_short", 147, false, false},
    {"the_record", 148, true, true},
    {"one_byte_over", 149, false, false},
    {"the_extended_record", 156, false, true},
};

// Room for the largest record a row names, its bytes set to one value first.
union TVersionBuffer {
  OSVERSIONINFOA Info;
  unsigned char Bytes[156];
};
static_assert(sizeof(TVersionBuffer) >= 156);
