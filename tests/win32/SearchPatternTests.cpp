// The patterns the start-up snapshot asks the system to search for, read at
// the system's call: the tool module calls FindFirstFileW through the
// import's pointer, which the link (--wrap of its symbol) makes ours.
#include "tests/win32/Win32Fixtures.h"
#include "tests/win32/support/Snapshot.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using TFindFirstFile = HANDLE(WINAPI*)(LPCWSTR, LPWIN32_FIND_DATAW);
extern "C" TFindFirstFile SystemFindFirstFile __asm__("___real__imp__FindFirstFileW@8");

namespace {

// The patterns asked for while a snapshot is made; none are kept otherwise.
bool Watching = false;
std::vector<std::string> Patterns;

HANDLE WINAPI WatchedFindFirstFile(LPCWSTR Pattern, LPWIN32_FIND_DATAW Data) {
  if (Watching) Patterns.push_back(Utf8(Pattern));
  return SystemFindFirstFile(Pattern, Data);
}

std::vector<std::string> PatternsOfASnapshotIn(const std::string& Dir) {
  const TCurrentDirGuard cwd;
  EXPECT_TRUE(SetCurrentDirectoryW(Wide(Dir).c_str()));
  Patterns.clear();
  Watching = true;
  const TSnapshot snapshot;
  Watching = false;
  return Patterns;
}

// The scan for Dirs, then SetFileMask("*.*") for Files: CurDir, "\", "*.*".
TEST(SearchPattern, ScanAndFileMaskSearchCurDirForStarDotStar) {
  const TTempDir temp;
  MakeDir(temp.Path() + "\\sub");
  MakeFile(temp.Path() + "\\name_without_a_dot");
  struct TCase {
    const char* Case;
    std::string Dir;
    std::vector<std::string> Patterns;
  };
  const TCase cases[] = {
      {"directory", temp.Path(), {temp.Path() + "\\*.*", temp.Path() + "\\*.*"}},
      // The scan puts no second "\" after the root's; SetFileMask joins as described.
      {"drive_root", "C:\\", {"C:\\*.*", "C:\\\\*.*"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(PatternsOfASnapshotIn(row.Dir), row.Patterns);
  }
}

}  // namespace

extern "C" TFindFirstFile WatchedFindFirstFilePointer __asm__("___wrap__imp__FindFirstFileW@8");
TFindFirstFile WatchedFindFirstFilePointer = WatchedFindFirstFile;
