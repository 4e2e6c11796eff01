/*
 * Counts the current directory's entries with the Win32 search calls and reads the performance
 * counter that times such passes.
 */
#include "bench/win32/SystemCalls.h"

#include <windows.h>

double NowMs() {
  static const double ticksPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1e3;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMs;
}

long BareListing() {
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(L".\\*", &data);
  if (search == INVALID_HANDLE_VALUE) return -1;
  long entries = 0;
  // FindFirstFileW has already delivered one entry, so it is counted before the next is asked for.
  do ++entries;
  while (FindNextFileW(search, &data));
  FindClose(search);
  return entries;
}

bool EnterDirectory(const char* Dir) { return SetCurrentDirectoryA(Dir) != FALSE; }
