// The directory search and the snapshot's lists on real entries whose
// attributes the system stores (SetFileAttributesW), and the current
// directory. The search's filter and mask rows: tests/both/DirectorySearchTests.cpp.
#include "tests/win32/Win32Fixtures.h"
#include "tests/support/DirectorySearch.h"

#include "platform/SysUtils.h"
#include "tests/win32/support/Snapshot.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One entry of every kind the attribute words tell apart, in Root\d, so that
// ".." is a directory the test made.
std::string MakeEveryKind(const std::string& Root) {
  const std::string d = Root + "\\d";
  MakeDir(d);
  MakeFile(d + "\\file");
  // Only the read-only bit is asked for, yet EveryKindAttr expects 0x21, since each file in the
  // table also carries the archive bit 0x20. In the same way hidden_ro_file is 0x20 + 0x02 + 0x01
  // = 0x23.
  MakeFile(d + "\\ro_file", FILE_ATTRIBUTE_READONLY);
  MakeFile(d + "\\hidden_file", FILE_ATTRIBUTE_HIDDEN);
  MakeFile(d + "\\system_file", FILE_ATTRIBUTE_SYSTEM);
  MakeFile(d + "\\hidden_ro_file", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  MakeDir(d + "\\dir");
  MakeDir(d + "\\hidden_dir", FILE_ATTRIBUTE_HIDDEN);
  MakeDir(d + "\\system_dir", FILE_ATTRIBUTE_SYSTEM);
  return d;
}

// What this system stores and reports for each; a test also asks the system
// itself (GetFileAttributesW) for every entry.
const std::map<std::string, int> EveryKindAttr = {
    {".", 0x10},           {"..", 0x10},          {"file", 0x20},       {"ro_file", 0x21},
    {"hidden_file", 0x22}, {"system_file", 0x24}, {"hidden_ro_file", 0x23}, {"dir", 0x10},
    {"hidden_dir", 0x12},  {"system_dir", 0x14},
};

namespace {

TEST(DirectorySearch, GivesEachEntryTheSystemsAttributeWord) {
  const TTempDir temp;
  const std::string d = MakeEveryKind(temp.Path());
  const std::map<std::string, int> found = Search(d + "\\*.*", faAnyFile);
  // Comparing whole maps catches a missing entry, an extra entry and a wrong attribute word in one
  // step.
  EXPECT_EQ(found, EveryKindAttr);
  for (const auto& [name, attr] : found)
    EXPECT_EQ(static_cast<DWORD>(attr), GetFileAttributesW(Wide(d + "\\" + name).c_str())) << name;

  // The listing tells the same words without a further question.
  std::map<std::string, int> listed, known;
  ListDirectory(d, [&](const TDirEntry& entry) {
    // KnownAttr is read before Attr, so the value recorded as already known cannot come from a
    // question that the Attr call asks for this entry.
    known[entry.Name()] = entry.KnownAttr();
    listed[entry.Name()] = entry.Attr();
  });
  EXPECT_EQ(listed, EveryKindAttr);
  EXPECT_EQ(known, EveryKindAttr);
}

TEST(DirectorySearch, ReportsTheSystemsErrors) {
  const TTempDir temp;
  TSearchRec search;
  // A missing directory on the way gives a different code from a missing name in a directory that
  // exists, which is the ERROR_FILE_NOT_FOUND case below.
  EXPECT_EQ(FindFirst(temp.Path() + "\\missing\\*.*", faAnyFile, search), ERROR_PATH_NOT_FOUND);
  // The failed FindFirst above left no open search, so continuing with the same record must report
  // an invalid handle rather than an ordinary end.
  EXPECT_EQ(FindNext(search), ERROR_INVALID_HANDLE);
  EXPECT_EQ(FindFirst(temp.Path() + "\\*.none", faAnyFile, search), ERROR_FILE_NOT_FOUND);
  // Entries there, but none the filter passes: the search ran out.
  MakeFile(temp.Path() + "\\hidden", FILE_ATTRIBUTE_HIDDEN);
  // The mask names the file exactly, so the system does find it. The filter then rejects its
  // hidden bit and no entry follows, hence a different code from the unmatched mask above.
  EXPECT_EQ(FindFirst(temp.Path() + "\\hidden", faArchive, search), ERROR_NO_MORE_FILES);
  FindClose(search);
}

// Those of Names in the order the system lists Dir's entries.
std::vector<std::string> InSystemOrder(const std::string& Dir, const std::vector<std::string>& Names) {
  std::vector<std::string> ordered;
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(Wide(Dir + "\\*").c_str(), &data);
  // A directory that cannot be searched gives an empty list, not a test failure of its own.
  if (search == INVALID_HANDLE_VALUE) return ordered;
  do {
    const std::string name = Utf8(data.cFileName);
    // Names serves only as a set here: its own order has no effect, and a name the directory lacks
    // is left out silently. Attributes are not looked at, so the caller must name just the entries
    // it expects to pass.
    if (std::find(Names.begin(), Names.end(), name) != Names.end()) ordered.push_back(name);
  } while (FindNextFileW(search, &data));
  // The HANDLE argument selects the Win32 function, not the overload that takes a TSearchRec.
  FindClose(search);
  return ordered;
}

std::unique_ptr<TSnapshot> HomeIn(const std::string& Dir) {
  const TCurrentDirGuard cwd;
  EXPECT_TRUE(SetCurrentDirectoryW(Wide(Dir).c_str()));
  return std::make_unique<TSnapshot>();
}

TEST(Snapshot, ListsDirsAndFilesByTheAttributeRules) {
  const TTempDir temp;
  MakeFile(temp.Path() + "\\a.txt");
  MakeFile(temp.Path() + "\\B");
  MakeFile(temp.Path() + "\\ro.txt", FILE_ATTRIBUTE_READONLY);
  MakeFile(temp.Path() + "\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  MakeFile(temp.Path() + "\\system.txt", FILE_ATTRIBUTE_SYSTEM);
  MakeDir(temp.Path() + "\\sub");
  MakeDir(temp.Path() + "\\sub.txt");
  MakeDir(temp.Path() + "\\hidden_sub", FILE_ATTRIBUTE_HIDDEN);
  MakeDir(temp.Path() + "\\system_sub", FILE_ATTRIBUTE_SYSTEM);
  const std::unique_ptr<TSnapshot> home = HomeIn(temp.Path());
  EXPECT_EQ(home->CurDir(), temp.Path());
  EXPECT_EQ(home->FileMask(), "*.*");
  // The lists keep the order in which the system gives the entries.
  EXPECT_EQ(home->Dirs(), InSystemOrder(temp.Path(), {"sub", "sub.txt"}));
  EXPECT_EQ(home->Files(), InSystemOrder(temp.Path(), {"B", "a.txt", "ro.txt"}));

  // Later masks search CurDir as recorded, wherever the process is now.
  const TTempDir elsewhere;
  MakeFile(elsewhere.Path() + "\\x.txt");
  const TCurrentDirGuard cwd;
  SetCurrentDirectoryW(Wide(elsewhere.Path()).c_str());
  home->SetFileMask("*.txt");
  EXPECT_EQ(home->FileMask(), "*.txt");
  EXPECT_EQ(Sorted(home->Files()), (std::vector<std::string>{"a.txt", "ro.txt"}));
  home->SetFileMask("*.none");
  EXPECT_EQ(home->Files().size(), 0u);
}

TEST(Snapshot, SetFileMaskSearchesCurDirAsRecorded) {
  const TTempDir first, second;
  for (const char* name : {"a.txt", "b.log", "c.txt"}) MakeFile(first.Path() + "\\" + name);
  MakeDir(first.Path() + "\\sub.txt");
  MakeFile(second.Path() + "\\x.txt");
  const TCurrentDirGuard cwd;
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(first.Path()).c_str()));
  TSnapshot home;
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(second.Path()).c_str()));

  struct TCase {
    const char* Mask;
    std::vector<std::string> Files;
  };
  const TCase cases[] = {
      {"*.txt", {"a.txt", "c.txt"}},
      {"*.LOG", {"b.log"}},
      {"*.none", {}},
      {"*.*", {"a.txt", "b.log", "c.txt"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Mask);
    home.SetFileMask(row.Mask);
    EXPECT_EQ(home.FileMask(), row.Mask);
    EXPECT_EQ(home.CurDir(), first.Path());
    EXPECT_EQ(Sorted(home.Files()), row.Files);
    // The directories were listed once, at start-up.
    EXPECT_EQ(home.Dirs(), (std::vector<std::string>{"sub.txt"}));
  }
}

// A drive's root has no "." and "..": the two directories it lists first
// must not be passed over as if they were the dots.
TEST(Snapshot, SkipsTheDotsByNameNotByPlace) {
  const std::string stamp = std::to_string(GetCurrentProcessId());
  const std::vector<std::string> first = {"!veskari-" + stamp + "-a", "!veskari-" + stamp + "-b"};
  struct TRemoveDirs {
    std::vector<std::string> Paths;
    ~TRemoveDirs() {
      for (const std::string& path : Paths) RemoveDirectoryW(Wide(path).c_str());
    }
  } removeDirs;
  for (const std::string& name : first) {
    MakeDir("C:\\" + name);
    removeDirs.Paths.push_back("C:\\" + name);
  }
  std::vector<std::string> listedFirst;
  ListDirectory("C:\\", [&](const TDirEntry& entry) {
    if (listedFirst.size() < 2) listedFirst.push_back(entry.Name());
  });
  ASSERT_EQ(listedFirst, first) << "the root does not list them first";

  const std::unique_ptr<TSnapshot> home = HomeIn("C:\\");
  const std::vector<std::string> dirs = home->Dirs();
  ASSERT_GE(dirs.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(dirs.begin(), dirs.begin() + 2), first);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "."), 0);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), ".."), 0);

  // Elsewhere the system gives the dots first, and they are left out all the same.
  const TTempDir temp;
  MakeDir(temp.Path() + "\\sub");
  std::vector<std::string> listed;
  ListDirectory(temp.Path(), [&](const TDirEntry& entry) { listed.push_back(entry.Name()); });
  ASSERT_EQ(listed, (std::vector<std::string>{".", "..", "sub"}));
  const std::unique_ptr<TSnapshot> homeElsewhere = HomeIn(temp.Path());
  EXPECT_EQ(homeElsewhere->Dirs(), (std::vector<std::string>{"sub"}));
}

TEST(Snapshot, EmptyDirectoryListsNothing) {
  const TTempDir temp;
  const std::unique_ptr<TSnapshot> home = HomeIn(temp.Path());
  EXPECT_EQ(home->Dirs().size(), 0u);
  EXPECT_EQ(home->Files().size(), 0u);
}

// A drive's root has no "." and "..", and CurDir ends in "\": nothing may be
// passed over by position, and the searches still find the root's entries.
TEST(Snapshot, CurrentDirectoryInTheDriveRoot) {
  const std::string file = "C:\\veskari-root-" + std::to_string(GetCurrentProcessId()) + ".txt";
  MakeFile(file);
  struct TRemove {
    std::string Path;
    ~TRemove() { DeleteFileW(Wide(Path).c_str()); }
  } const removeFile{file};
  const std::unique_ptr<TSnapshot> home = HomeIn("C:\\");
  EXPECT_EQ(home->CurDir(), "C:\\");
  const std::vector<std::string> dirs = Sorted(home->Dirs());
  EXPECT_TRUE(std::binary_search(dirs.begin(), dirs.end(), "windows")) << testing::PrintToString(dirs);
  EXPECT_FALSE(std::binary_search(dirs.begin(), dirs.end(), ".."));
  const std::vector<std::string> files = Sorted(home->Files());
  EXPECT_TRUE(std::binary_search(files.begin(), files.end(), file.substr(3))) << testing::PrintToString(files);
}

TEST(CurrentDir, IsWhatTheSystemReports) {
  const TTempDir temp;
  MakeDir(temp.Path() + "\\\u041F\u0430\u043F\u043A\u0430");
  struct TCase {
    const char* Case;
    std::string Dir;
  };
  const TCase cases[] = {
      {"temporary_directory", temp.Path()},
      {"cyrillic_name_in_utf8", temp.Path() + "\\\u041F\u0430\u043F\u043A\u0430"},
      {"drive_root_keeps_its_delimiter", "C:\\"},
  };
  const TCurrentDirGuard cwd;
  // The expected text is the very path that was set: no delimiter is added to an ordinary
  // directory, the root keeps its own, and the Cyrillic name must survive the way to UTF-16 and
  // back.
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(row.Dir).c_str()));
    EXPECT_EQ(GetCurrentDir(), row.Dir);
  }
}

}  // namespace
