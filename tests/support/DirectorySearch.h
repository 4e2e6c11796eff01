// The directory search as both systems' tests drive it: every entry a search
// returns, with its attribute word; and the entries of every kind each system
// tells apart, made by that system's own test file (ScanTests.cpp on Linux,
// FileTests.cpp on Windows), which the rows of ScanRows.h name.
#pragma once

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <map>
#include <string>
#include <vector>

// Whether a search's last answer says it ran out, not that it failed.
inline bool SearchRanOut(int Result) {
#ifdef _WIN32
  return Result == ERROR_NO_MORE_FILES || Result == ERROR_FILE_NOT_FOUND;
#else
  return Result == ENOENT;
#endif
}

// Every entry the search of Path with the filter Attr returns, by name.
inline std::map<std::string, int> Search(const std::string& Path, int Attr) {
  std::map<std::string, int> found;
  TSearchRec search;
  int result = FindFirst(Path, Attr, search);
  while (result == 0) {
    EXPECT_TRUE(found.emplace(search.Name, search.Attr).second) << "returned twice: " << search.Name;
    result = FindNext(search);
  }
  EXPECT_TRUE(SearchRanOut(result)) << result;
  FindClose(search);
  return found;
}

inline std::vector<std::string> NamesOf(const std::map<std::string, int>& Found) {
  std::vector<std::string> names;
  for (const auto& [name, attr] : Found) names.push_back(name);
  return names;
}

// One entry of every kind the system's attribute words tell apart, in
// Root's subdirectory "d" (so that ".." is a directory the test made); its path.
std::string MakeEveryKind(const std::string& Root);
// The attribute word the system gives each of them.
extern const std::map<std::string, int> EveryKindAttr;
