// Times the start-up snapshot (THome) in directories of 10,000 and 100,000
// entries against one run of find listing the same directory with each entry's
// mode and type, and against one bare getdents64 pass (the floor: the
// snapshot's two steps read the directory twice), and prints the ratios the
// start-up must stay within.
// Usage: snapshot_bench [runs]   (at least 15; the temporary directories go
// under $TMPDIR)
//        snapshot_bench --populate DIR ENTRIES   makes DIR with the same mix of
// entries and ends, for the same benchmark under Wine (bench/wine_snapshot.sh)
#include "bench/BareListing.h"
#include "platform/SysUtils.h"
#include "tools/Home.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

fs::path BenchRoot;

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "snapshot_bench: %s\n", Message.c_str());
  std::error_code error;
  fs::current_path("/", error);
  if (!BenchRoot.empty()) fs::remove_all(BenchRoot, error);
  std::exit(1);
}

double MsSince(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t middle = Values.size() / 2;
  return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

// Mostly plain files, with some subdirectories, links and hidden files, so
// that every path through the attribute rules is paid for.
void Populate(const fs::path& Dir, int Entries) {
  fs::create_directory(Dir);
  for (int i = 0; i < Entries; ++i) {
    const std::string number = std::to_string(i);
    const fs::path path = Dir / (i % 100 == 2 ? ".hidden" + number : "entry" + number + ".dat");
    switch (i % 100) {
      case 0: fs::create_directory(path); break;
      case 1: fs::create_symlink("entry3.dat", path); break;
      default: {
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
      }
    }
  }
}

double TimeSnapshot(const fs::path& Dir, int& Listed) {
  fs::current_path(Dir);
  const TClock::time_point start = TClock::now();
  THome* home = new THome;
  const double ms = MsSince(start);
  Listed = home->Dirs->Count() + home->Files->Count();
  delete home;
  return ms;
}

double TimeFind(const fs::path& Dir) {
  char find[] = "find", dot[] = ".", maxDepth[] = "-maxdepth", one[] = "1", printfOption[] = "-printf",
       format[] = "%m %y\n";
  char* argv[] = {find, dot, maxDepth, one, printfOption, format, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, Dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const TClock::time_point start = TClock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "find", &actions, nullptr, argv, environ);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  const double ms = MsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("find failed");
  return ms;
}

double TimeBareListing(const fs::path& Dir, long Entries) {
  const TClock::time_point start = TClock::now();
  const long listed = BareListing(Dir.c_str());
  const double ms = MsSince(start);
  if (listed != Entries + 2) Fail("the bare listing found " + std::to_string(listed) + " entries");
  return ms;
}

struct TSize {
  int Entries;
  fs::path Dir;
  std::vector<double> SnapshotMs, FindMs, ListingMs;
};

// Checks the snapshot saw the directory, and warms the caches for both.
void WarmUp(const TSize& Size) {
  int listed = 0;
  TimeSnapshot(Size.Dir, listed);
  TimeFind(Size.Dir);
  TimeBareListing(Size.Dir, Size.Entries);
  // Everything but the hidden files lands in one of the two lists.
  const int expected = Size.Entries - (Size.Entries + 97) / 100;
  if (listed != expected)
    Fail("listed " + std::to_string(listed) + " of " + std::to_string(Size.Entries) + " entries, expected " +
         std::to_string(expected));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--populate") == 0) {
    const int entries = std::atoi(argv[3]);
    if (entries <= 0 || fs::exists(argv[2])) Fail("--populate wants a new directory and a number of entries");
    Populate(argv[2], entries);
    return 0;
  }
  InitCommandLine(argc, argv);
  const int runs = std::max(15, argc > 1 ? std::atoi(argv[1]) : 21);
  std::string pattern = (fs::temp_directory_path() / "veskari-snapshot-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("snapshot_bench: mkdtemp");
    return 1;
  }
  BenchRoot = fs::canonical(pattern);
  const fs::path& root = BenchRoot;
  const fs::path start = fs::current_path();

  std::vector<TSize> sizes = {{10000, root / "10000", {}, {}, {}}, {100000, root / "100000", {}, {}, {}}};
  for (TSize& size : sizes) Populate(size.Dir, size.Entries);
  for (const TSize& size : sizes) WarmUp(size);
  // Sizes and programs take turns, so that a change in the machine's load
  // falls on all of them alike.
  for (int run = 0; run < runs; ++run)
    for (TSize& size : sizes) {
      int listed = 0;
      size.SnapshotMs.push_back(TimeSnapshot(size.Dir, listed));
      size.FindMs.push_back(TimeFind(size.Dir));
      size.ListingMs.push_back(TimeBareListing(size.Dir, size.Entries));
    }
  std::vector<double> snapshotMs, findMs, listingMs;
  for (const TSize& size : sizes) {
    snapshotMs.push_back(Median(size.SnapshotMs));
    findMs.push_back(Median(size.FindMs));
    listingMs.push_back(Median(size.ListingMs));
    std::printf("entries %d: snapshot %.2f ms (%.0f ns/entry), find %.2f ms (%.0f ns/entry), "
                "bare getdents64 pass %.2f ms, medians of %d runs\n",
                size.Entries, snapshotMs.back(), snapshotMs.back() * 1e6 / size.Entries, findMs.back(),
                findMs.back() * 1e6 / size.Entries, listingMs.back(), runs);
  }
  fs::current_path(start);
  fs::remove_all(root);

  // The worse of the two sizes: find's own start-up counts for more in the small one.
  const double ratio = std::max(snapshotMs[0] / findMs[0], snapshotMs[1] / findMs[1]);
  std::printf("snapshot_vs_find %.3f 1.1\n", ratio);
  std::printf("snapshot_growth_10k_to_100k %.3f 11\n", snapshotMs[1] / snapshotMs[0]);
  // 100,000 entries: two passes are the floor for the two steps.
  std::printf("snapshot_vs_listing %.3f 3\n", snapshotMs[1] / listingMs[1]);
  return 0;
}
