/*
 * Checks directory searching and the start-up snapshot against directories built for each case,
 * and against the root. The definitions of readdir, fstatat and closedir here stand in for the C
 * library's and pass each call on to it, which lets a test have the dots delivered last, the entry
 * types blanked out or the queried names recorded. File-level flags steer them, and small scope
 * objects set a flag when built and drop it when destroyed, so a test makes its directory first
 * and switches the flag on just before searching. None of this state is locked, so listings have
 * to stay on one thread.
 */
#include "tests/snapshot/SnapshotFixtures.h"
#include "tests/support/DirectorySearch.h"
#include "platform/SysUtils.h"
#include "tools/Home.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Some file systems return "." and ".." first (tmpfs), others anywhere (a hashed
// ext4 directory) or never (some FUSE ones); and some list no entry types.
// Where the temporary directory's file system does neither, a test can ask
// for the dots last or for the types withheld.
bool DotsLast = false;
bool TypesWithheld = false;

// The dots taken out of one listing. Next is 0 while the system still has entries to give; after
// that it is the 1-based position of the dot to hand out next.
struct THeldDots {
  std::vector<dirent> Dots;
  std::size_t Next = 0;
};
// Keyed by the open listing, so that two directories read in turn do not mix their dots.
std::map<DIR*, THeldDots> HeldDots;
dirent Withheld;

// The system's record may be shorter than a whole dirent, so copy by field.
dirent Copy(const dirent& Entry) {
  // Starts out all zero, and at most sizeof d_name - 1 bytes are copied below, so the name stays
  // terminated even when it is cut.
  dirent copy{};
  copy.d_ino = Entry.d_ino;
  copy.d_off = Entry.d_off;
  copy.d_reclen = Entry.d_reclen;
  copy.d_type = Entry.d_type;
  std::memcpy(copy.d_name, Entry.d_name, std::min(std::strlen(Entry.d_name), sizeof copy.d_name - 1));
  return copy;
}

// Hands out the other entries as they come and puts the dots aside until the system runs out. With
// both dots held, Next then goes 1, 2, 3: the first two calls return Dots[0] and Dots[1], and at 3
// the answer is null and stays so. Pointers into Dots remain valid because nothing is added once
// Next has left 0.
dirent* Reorder(DIR* Dir, dirent* (*SystemReaddir)(DIR*)) {
  if (!DotsLast) return SystemReaddir(Dir);
  THeldDots& held = HeldDots[Dir];
  for (;;) {
    if (held.Next > 0) return held.Next <= held.Dots.size() ? &held.Dots[held.Next++ - 1] : nullptr;
    dirent* entry = SystemReaddir(Dir);
    if (!entry) {
      // Marks the system's listing as finished and goes round again, so this same call returns the
      // first held dot, or null if there was none.
      held.Next = 1;
      continue;
    }
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") return entry;
    held.Dots.push_back(Copy(*entry));
  }
}

}  // namespace

// Has C linkage and the library's own name, so calls in this program bind to it; RTLD_NEXT then
// finds the definition that would have been used otherwise. Reordering comes before blanking, so
// held dots lose their type too. A blanked entry lives in the single Withheld record and lasts
// only until the next such call.
extern "C" dirent* readdir(DIR* Dir) {
  using TReaddir = dirent* (*)(DIR*);
  static const auto systemReaddir = reinterpret_cast<TReaddir>(dlsym(RTLD_NEXT, "readdir"));
  dirent* entry = Reorder(Dir, systemReaddir);
  if (!entry || !TypesWithheld) return entry;
  Withheld = Copy(*entry);
  Withheld.d_type = DT_UNKNOWN;
  return &Withheld;
}

// The names the system was asked about (fstatat), while a test counts them.
bool CountingStats = false;
std::vector<std::string> StatNames;

extern "C" int fstatat(int DirFd, const char* Name, struct stat* Info, int Flags) noexcept {
  using TFstatat = int (*)(int, const char*, struct stat*, int);
  static const auto systemFstatat = reinterpret_cast<TFstatat>(dlsym(RTLD_NEXT, "fstatat"));
  // Recorded before the call is passed on, so a question that fails counts as well.
  if (CountingStats) StatNames.emplace_back(Name);
  return systemFstatat(DirFd, Name, Info, Flags);
}

extern "C" int closedir(DIR* Dir) {
  using TClosedir = int (*)(DIR*);
  static const auto systemClosedir = reinterpret_cast<TClosedir>(dlsym(RTLD_NEXT, "closedir"));
  // The library may reuse the address for a later listing. A record left behind, with Next already
  // past 0, would make that listing look finished before its first entry.
  HeldDots.erase(Dir);
  return systemClosedir(Dir);
}

namespace {

// Moves the dots last for as long as the object lives. It cannot be copied, since the first copy
// destroyed would switch the flag off under the other.
class TDotsLast {
public:
  TDotsLast() { DotsLast = true; }
  ~TDotsLast() {
    DotsLast = false;
    HeldDots.clear();
  }
  TDotsLast(const TDotsLast&) = delete;
  TDotsLast& operator=(const TDotsLast&) = delete;
};

class TTypesWithheld {
public:
  TTypesWithheld() { TypesWithheld = true; }
  ~TTypesWithheld() { TypesWithheld = false; }
  TTypesWithheld(const TTypesWithheld&) = delete;
  TTypesWithheld& operator=(const TTypesWithheld&) = delete;
};

// Whether the system lists Dir's dots as its first two entries.
bool DotsFirst(const fs::path& Dir) {
  DIR* listing = opendir(Dir.c_str());
  // A directory that cannot be opened counts as dots first, so the search for a usable one passes
  // over it.
  if (!listing) return true;
  int dots = 0;
  for (int i = 0; i < 2; ++i) {
    // Goes through the readdir above, so the answer reflects TDotsLast when one is alive.
    const dirent* entry = readdir(listing);
    const std::string_view name = entry ? entry->d_name : "";
    dots += name == "." || name == "..";
  }
  closedir(listing);
  return dots == 2;
}

// Builds the snapshot with Dir as the current directory and puts the old one back.
std::unique_ptr<THome> HomeIn(const fs::path& Dir) {
  const TCurrentDirGuard cwd;
  fs::current_path(Dir);
  // The snapshot is complete before the guard is destroyed, so it sees Dir and the caller never
  // does.
  return std::make_unique<THome>();
}

}  // namespace

// Makes one entry of each kind in Root/d and returns that path. EveryKindAttr lists exactly these
// names plus the two dots, so an entry added here needs its row there.
std::string MakeEveryKind(const std::string& Root) {
  const fs::path d = fs::path(Root) / "d";
  MakeDir(d);
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  MakeFile(d / "file");
  MakeFile(d / "ro_file", readOnly);
  MakeFile(d / ".hidden_file");
  MakeDir(d / "dir");
  // Keeps the owner's execute bit, without which the directory could not be entered; only the
  // missing write bit is meant to count.
  MakeDir(d / "ro_dir", readOnly | fs::perms::owner_exec);
  MakeDir(d / ".hidden_dir");
  // Link targets are relative and resolve from the link's own directory, so they name siblings in
  // d wherever Root lies.
  fs::create_directory_symlink("dir", d / "link_dir");
  fs::create_symlink("file", d / "link_file");
  fs::create_symlink("ro_file", d / "link_ro_file");
  fs::create_symlink("file", d / ".hidden_link");
  fs::create_symlink("missing", d / "dangling");
  fs::create_symlink("/dev/null", d / "link_device");
  MakeFifo(d / "fifo");
  MakeFifo(d / "ro_fifo", 0444);
  MakeSocket(d / "socket");
  return d.string();
}

// A link's word adds 1024 to what its target gives, while hidden comes from the link's own name:
// link_ro_file is 1024 + 32 + 1 = 1057, and .hidden_link is 1024 + 32 + 2 = 1058 although its
// target is not hidden. A dangling link has no target to add and stays at 1024.
const std::map<std::string, int> EveryKindAttr = {
    {".", 16},
    {"..", 16},
    {"file", 32},
    {"ro_file", 33},
    {".hidden_file", 34},
    {"dir", 16},
    {"ro_dir", 17},
    {".hidden_dir", 18},
    {"link_dir", 1024 | 16},
    {"link_file", 1024 | 32},
    {"link_ro_file", 1024 | 33},
    {".hidden_link", 1024 | 34},
    {"dangling", 1024},
    {"link_device", 1024 | 4},
    {"fifo", 4},
    {"ro_fifo", 5},
    {"socket", 4},
};

namespace {

// The mask "*.*" has to match names without a dot too, such as "file" and "dir", or the result
// would fall short of the table.
TEST(DirectorySearch, GivesEachKindItsFullAttributeWord) {
  const TTempDir temp;
  const fs::path d = MakeEveryKind(temp.Path());
  EXPECT_EQ(Search(d.string() + "/*.*", faAnyFile), EveryKindAttr);

  // The listing tells the same word, and before asking the system all of it
  // but the read-only bit and a link's target.
  std::map<std::string, int> listed, known;
  ListDirectory(d.string(), [&](const TDirEntry& entry) {
    known[entry.Name()] = entry.KnownAttr();
    listed[entry.Name()] = entry.Attr();
  });
  EXPECT_EQ(listed, EveryKindAttr);
  // For a link only the link and hidden bits are known early, so .hidden_link goes from 1058 to
  // 1026 and link_ro_file from 1057 to 1024. For the rest just the read-only bit is missing:
  // ro_file goes from 33 to 32.
  for (const auto& [name, attr] : EveryKindAttr)
    EXPECT_EQ(known[name], attr & faSymLink ? attr & (faSymLink | faHidden) : attr & ~faReadOnly) << name;
}

TEST(DirectorySearch, AsksTheSystemWhereTheListingGivesNoTypes) {
  const TTempDir temp;
  const fs::path d = MakeEveryKind(temp.Path());
  const TTypesWithheld typesWithheld;
  EXPECT_EQ(Search(d.string() + "/*.*", faAnyFile), EveryKindAttr);
  // The mask admits kinds and does not demand its bit: dangling (1024) is found without 32, and
  // ro_file (33) despite its extra 1. Directories, hidden entries, pipes, sockets and the device
  // link stay out.
  EXPECT_EQ(NamesOf(Search(d.string() + "/*", faArchive)),
            (std::vector<std::string>{"dangling", "file", "link_file", "link_ro_file", "ro_file"}));
  std::map<std::string, int> known;
  ListDirectory(d.string(), [&](const TDirEntry& entry) { known[entry.Name()] = entry.KnownAttr(); });
  // Without a type from the listing the system must be asked at once, so here the early word is
  // already the full one, read-only bit and link target included.
  EXPECT_EQ(known, EveryKindAttr);
  const std::unique_ptr<THome> home = HomeIn(d);
  EXPECT_EQ(SortedNames(*home->Dirs), std::vector<std::string>{"dir"});
  EXPECT_EQ(SortedNames(*home->Files),
            (std::vector<std::string>{"dangling", "file", "link_file", "link_ro_file", "ro_file"}));
}

// Records the names asked about during its lifetime. It empties the list first, so questions from
// building the directory or from an earlier count do not show; Names drops repeats and order.
class TStatCount {
public:
  TStatCount() {
    StatNames.clear();
    CountingStats = true;
  }
  ~TStatCount() { CountingStats = false; }
  TStatCount(const TStatCount&) = delete;
  TStatCount& operator=(const TStatCount&) = delete;
  std::set<std::string> Names() const { return {StatNames.begin(), StatNames.end()}; }
};

// In a large directory a question per entry costs more than the listing: the
// system is asked only where its answer decides what is kept, or where the
// attribute word is read.
TEST(DirectorySearch, AsksTheSystemOnlyWhereTheAnswerMatters) {
  const TTempDir temp;
  const fs::path d = MakeEveryKind(temp.Path());
  {
    SCOPED_TRACE("snapshot");
    const TStatCount count;
    const std::unique_ptr<THome> home = HomeIn(d);
    EXPECT_EQ(SortedNames(*home->Files),
              (std::vector<std::string>{"dangling", "file", "link_file", "link_ro_file", "ro_file"}));
    // The directories, whose read-only bit decides Dirs, and the links, whose
    // targets decide Files; no plain file.
    EXPECT_EQ(count.Names().count("ro_dir"), 1u);
    EXPECT_EQ(count.Names().count("link_dir"), 1u);
    // The hidden link matches none of these patterns, so a question about it fails the test: its
    // name alone already rules it out.
    for (const std::string& name : count.Names())
      EXPECT_TRUE(name.starts_with("link_") || name == "dangling" || name.ends_with("dir") || name == "." ||
                  name == "..")
          << "asked about " << name;
  }
  {
    SCOPED_TRACE("words read");
    const TStatCount count;
    TSearchRec search;
    // Of the three ro_ entries, the directory and the pipe are rejected by their listed type, so
    // finding ro_file takes no question.
    ASSERT_EQ(FindFirst(d.string() + "/ro_*", faArchive, search), 0);
    EXPECT_TRUE(count.Names().empty()) << "asked before the word was read";
    EXPECT_EQ(search.Name, "ro_file");
    // Reading Attr is what triggers the question, so this has to stay below the check that nothing
    // was asked.
    const int word = search.Attr;
    EXPECT_EQ(word, faArchive | faReadOnly);
    EXPECT_EQ(count.Names(), std::set<std::string>{"ro_file"});
    // Read after the search closed, the last word is still whole.
    ASSERT_EQ(FindFirst(d.string() + "/ro_file", faArchive, search), 0);
    FindClose(search);
    EXPECT_EQ(search.Attr, faArchive | faReadOnly);
  }
}

// Failures come back as errno values. After a failed FindFirst there is no listing to go on with,
// so FindNext gives EBADF, and FindClose may still be called.
TEST(DirectorySearch, MissingDirectoryFindsNothing) {
  const TTempDir temp;
  TSearchRec search;
  EXPECT_EQ(FindFirst((temp.Path() / "missing/*.*").string(), faAnyFile, search), ENOENT);
  EXPECT_EQ(FindNext(search), EBADF);
  FindClose(search);
  MakeFile(temp.Path() / "file");
  EXPECT_EQ(FindFirst((temp.Path() / "file/*.*").string(), faAnyFile, search), ENOTDIR);
}

// Each row fills a fresh directory and names what both lists must hold. Expected names stand in
// byte order, which puts "B" before "a.txt".
TEST(Snapshot, ListsDirsAndFilesByTheAttributeRules) {
  struct TCase {
    const char* Case;
    std::function<void(const fs::path&)> Make;
    std::vector<std::string> Dirs;
    std::vector<std::string> Files;
  };
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
  const TCase cases[] = {
      {"files_and_plain_subdirectory",
       [](const fs::path& d) {
         MakeFile(d / "a.txt");
         MakeFile(d / "B");
         MakeFile(d / "c.tar.gz");
         MakeDir(d / "sub");
       },
       {"sub"},
       {"B", "a.txt", "c.tar.gz"}},
      {"hidden_subdirectory_and_hidden_file",
       [](const fs::path& d) {
         MakeDir(d / ".git");
         MakeFile(d / ".profile");
         MakeFile(d / "visible");
       },
       {},
       {"visible"}},
      {"read_only_directory_not_listed",
       [&](const fs::path& d) {
         MakeDir(d / "ro", readOnly);
         MakeDir(d / "rw");
       },
       {"rw"},
       {}},
      {"read_only_file_listed",
       [](const fs::path& d) { MakeFile(d / "ro.txt", fs::perms::owner_read); },
       {},
       {"ro.txt"}},
      {"symlink_to_directory_in_neither",
       [](const fs::path& d) {
         MakeDir(d / "sub");
         fs::create_directory_symlink("sub", d / "link");
       },
       {"sub"},
       {}},
      {"symlink_to_file_listed",
       [](const fs::path& d) {
         MakeFile(d / "f");
         fs::create_symlink("f", d / "link");
       },
       {},
       {"f", "link"}},
      {"symlink_to_device_not_listed", [](const fs::path& d) { fs::create_symlink("/dev/null", d / "null"); }, {}, {}},
      {"dangling_symlink_listed", [](const fs::path& d) { fs::create_symlink("missing", d / "gone"); }, {}, {"gone"}},
      {"pipe_in_neither", [](const fs::path& d) { MakeFifo(d / "fifo"); }, {}, {}},
      {"socket_in_neither", [](const fs::path& d) { MakeSocket(d / "sock"); }, {}, {}},
      {"empty_directory", [](const fs::path&) {}, {}, {}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const TTempDir temp;
    row.Make(temp.Path());
    const std::unique_ptr<THome> home = HomeIn(temp.Path());
    EXPECT_EQ(home->CurDir, temp.Path().string());
    EXPECT_EQ(home->FileMask, "*.*");
    EXPECT_EQ(SortedNames(*home->Dirs), row.Dirs);
    EXPECT_EQ(SortedNames(*home->Files), row.Files);
    // Refilling with the same mask gives the same list.
    const std::vector<std::string> atStartUp = home->Files->Items();
    home->SetFileMask("*.*");
    EXPECT_EQ(home->Files->Items(), atStartUp);
  }
}

// The files and dirs variables keep the names of the last attempt made, which is the directory
// that ends up being used.
TEST(Snapshot, SkipsTheDotsByNameWhereverTheyCome) {
  const TTempDir temp;
  // Names decide the order on a hashed directory, so try a few sets of them;
  // where the file system always puts the dots first, they are moved last.
  fs::path dir;
  std::vector<std::string> dirs, files;
  for (int attempt = 0; attempt < 20 && dir.empty(); ++attempt) {
    const std::string n = std::to_string(attempt);
    const fs::path d = temp.Path() / ("try" + n);
    MakeDir(d);
    files = {"a" + n, "b" + n};
    dirs = {"sub1_" + n, "sub2_" + n};
    for (const std::string& name : files) MakeFile(d / name);
    for (const std::string& name : dirs) MakeDir(d / name);
    if (!DotsFirst(d)) dir = d;
  }
  // Declared outside the branch so that the reordering, once switched on, lasts to the end of the
  // test.
  std::optional<TDotsLast> dotsLast;
  if (dir.empty()) {
    // The last directory of the 20 attempts, 0 to 19, and the one whose names files and dirs still
    // hold; changing the loop's bound means changing this name.
    dir = temp.Path() / "try19";
    dotsLast.emplace();
  }
  // Also proves that the reordering works: four other entries come ahead of the dots, so neither
  // of the first two can be one.
  ASSERT_FALSE(DotsFirst(dir));
  const std::unique_ptr<THome> home = HomeIn(dir);
  EXPECT_EQ(SortedNames(*home->Dirs), dirs);
  EXPECT_EQ(SortedNames(*home->Files), files);
}

TEST(Snapshot, SetFileMaskSearchesCurDirAsRecorded) {
  const TTempDir first, second;
  for (const char* name : {"a.txt", "b.log", "c.txt"}) MakeFile(first.Path() / name);
  MakeDir(first.Path() / "sub.txt");
  MakeFile(second.Path() / "x.txt");
  // Declared after the temporary directories and so destroyed before them: the process has left
  // them by the time they are removed.
  const TCurrentDirGuard cwd;
  fs::current_path(first.Path());
  THome home;
  // Moves away after the snapshot. If the mask were applied to the process's current directory,
  // x.txt would turn up in place of a.txt and c.txt.
  fs::current_path(second.Path());

  home.SetFileMask("*.txt");
  EXPECT_EQ(home.FileMask, "*.txt");
  EXPECT_EQ(home.CurDir, first.Path().string());
  EXPECT_EQ(SortedNames(*home.Files), (std::vector<std::string>{"a.txt", "c.txt"}));
  home.SetFileMask("*.none");
  EXPECT_EQ(home.Files->Count(), 0);
  // The mask governs Files alone: sub.txt is not among the files under "*.txt" and remains in Dirs
  // under "*.none".
  EXPECT_EQ(SortedNames(*home.Dirs), (std::vector<std::string>{"sub.txt"}));
}

// What the root holds differs between machines, so this looks for one directory expected there and
// for the absence of "..", not for a full list.
TEST(Snapshot, CurrentDirectoryInTheRoot) {
  const std::unique_ptr<THome> home = HomeIn("/");
  EXPECT_EQ(home->CurDir, "/");
  const std::vector<std::string>& dirs = home->Dirs->Items();
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "usr"), dirs.end());
  EXPECT_EQ(std::find(dirs.begin(), dirs.end(), ".."), dirs.end());
}

TEST(Snapshot, RemovedCurrentDirectoryListsNothing) {
  const TTempDir temp;
  const fs::path gone = temp.Path() / "gone";
  MakeDir(gone);
  const TCurrentDirGuard cwd;
  fs::current_path(gone);
  // Linux lets a process's current directory be removed; the process stays in it, but it no longer
  // has a path to record.
  fs::remove(gone);
  THome home;
  // Not "/": an unknown directory is listed as empty, not as the root.
  EXPECT_EQ(home.CurDir, "");
  EXPECT_EQ(home.Dirs->Count(), 0);
  EXPECT_EQ(home.Files->Count(), 0);
  home.SetFileMask("*");
  EXPECT_EQ(home.Files->Count(), 0);
}

}  // namespace
