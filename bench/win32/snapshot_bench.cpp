// Times the start-up snapshot (THome) in a directory the caller filled against
// one bare FindFirstFileW/FindNextFileW pass over the same directory (the
// floor: the snapshot's two steps read the directory twice), in one process
// under one Wine server, with QueryPerformanceCounter, the two taking turns.
// Also times each of the snapshot's two steps alone, to tell where its time goes.
//
// usage: snapshot_bench.exe DIR ENTRIES [RUNS]   (RUNS at least 5, default 9)
//   DIR holds ENTRIES entries as bench/snapshot_bench --populate makes them.
// Prints one line of medians, then "wine_snapshot_vs_listing value target".
#include "bench/win32/SystemCalls.h"
#include "platform/SysUtils.h"
#include "tools/Home.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "snapshot_bench: %s\n", Message.c_str());
  std::exit(1);
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t middle = Values.size() / 2;
  return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

double TimeSnapshot(int& Listed) {
  const double start = NowMs();
  THome* home = new THome;
  const double ms = NowMs() - start;
  Listed = home->Dirs->Count() + home->Files->Count();
  delete home;
  return ms;
}

double TimeBareListing(long Entries) {
  const double start = NowMs();
  const long listed = BareListing();
  const double ms = NowMs() - start;
  if (listed != Entries + 2) Fail("the bare listing found " + std::to_string(listed) + " entries");
  return ms;
}

// The snapshot's first step alone: the directory listing the scan for Dirs makes.
double TimeListDirectory(const std::string& Dir) {
  long seen = 0;
  const double start = NowMs();
  ListDirectory(Dir, [&seen](const TDirEntry&) { ++seen; });
  return NowMs() - start;
}

// Its second step alone: SetFileMask's search for the files.
double TimeFileSearch(const std::string& Dir) {
  long found = 0;
  const double start = NowMs();
  TSearchRec search;
  if (FindFirst(Dir + PathDelim + "*.*", faArchive, search) == 0) {
    do ++found;
    while (FindNext(search) == 0);
  }
  FindClose(search);
  return NowMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  InitCommandLine(argc, argv);
  if (argc < 3) Fail("usage: snapshot_bench.exe DIR ENTRIES [RUNS]");
  const long entries = std::atol(argv[2]);
  const int runs = std::max(5, argc > 3 ? std::atoi(argv[3]) : 9);
  if (!EnterDirectory(argv[1])) Fail(std::string("cannot enter ") + argv[1]);
  const std::string dir = GetCurrentDir();

  // Checks the snapshot saw the directory, and warms the caches for both.
  int listed = 0;
  TimeSnapshot(listed);
  TimeBareListing(entries);
  // Everything but the hidden files lands in one of the two lists.
  const long expected = entries - (entries + 97) / 100;
  if (listed != expected)
    Fail("listed " + std::to_string(listed) + " of " + std::to_string(entries) + " entries, expected " +
         std::to_string(expected));

  std::vector<double> snapshotMs, listingMs, scanMs, searchMs;
  for (int run = 0; run < runs; ++run) {
    snapshotMs.push_back(TimeSnapshot(listed));
    listingMs.push_back(TimeBareListing(entries));
    scanMs.push_back(TimeListDirectory(dir));
    searchMs.push_back(TimeFileSearch(dir));
  }
  const double snapshot = Median(snapshotMs), listing = Median(listingMs);
  std::printf("Wine, %ld entries: snapshot %.1f ms, bare FindFirstFileW/FindNextFileW pass %.1f ms; "
              "its steps alone: listing %.1f ms, file search %.1f ms; medians of %d runs\n",
              entries, snapshot, listing, Median(scanMs), Median(searchMs), runs);
  std::printf("wine_snapshot_vs_listing %.3f 2.5\n", snapshot / listing);
  return 0;
}
