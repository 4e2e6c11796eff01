// HostToAddress and AddressToHost against the bare C-library calls for the
// same names, once through the hosts file and once through the test DNS
// server. Runs inside scripts/sandbox, with the platform started offscreen, or
// with VESKARI_BENCH_PLATFORM=xcb on the real X platform with the lookup
// window shown, where each hourglass goes to the X server: the cost a user
// pays. There the floor is not the bare calls alone but bench/hourglass_floor,
// a bare C program that makes them with the same two cursor changes around
// each; it runs beside this one, driven over pipes, so that with random
// interleaving its runs take turns with ours. The same program holds the best
// hand-off of the call to a kept worker (see there), our own way's limit.
// On X each lookup is also timed cold: each after a pause in which every
// thread falls asleep, as a user's click finds them.
//
// After Google Benchmark's own report it prints one line per pair of medians,
// and on the X platform one per lookup against the floor, and against the
// hand-off back to back and cold (the cold ones through the hosts file only):
//   median <lookup> <path> <ours_us> <libc_us>
//   floor <lookup> <path> <ours_us> <floor_us>
//   handoff <lookup> <path> <ours_us> <handoff_us> <floor_us>
//   cold <lookup> <path> <ours_us> <handoff_us> <floor_us>
// A median not measured (a filter left it out) is -1.
#include "app/DnsCall.h"
#include "app/Modules.h"
#include "bench/LibcLookups.h"
#include "tools/HostResolution.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr const char* HostsName = "localhost";
constexpr const char* HostsAddress = "127.0.0.1";
constexpr const char* DnsName = "trio.veskari.test";
constexpr const char* DnsAddress = "127.0.2.1";
constexpr const char* DnsReverseName = "trio.veskari.test";

// bench/hourglass_floor, beside this program, with its own window at the
// same place as the lookup window.
class TFloor {
public:
  ~TFloor() {
    if (FToFloor) std::fclose(FToFloor);
    if (FFromFloor) std::fclose(FFromFloor);
    if (FPid > 0) waitpid(FPid, nullptr, 0);
  }

  bool Start() {
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hourglass_floor";
    int toFloor[2], fromFloor[2];
    if (pipe2(toFloor, O_CLOEXEC) != 0 || pipe2(fromFloor, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toFloor[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromFloor[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int spawned = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toFloor[0]);
    close(fromFloor[1]);
    FToFloor = fdopen(toFloor[1], "w");
    FFromFloor = fdopen(fromFloor[0], "r");
    if (spawned != 0) FPid = -1;
    return spawned == 0 && FToFloor && FFromFloor && Answer() == "ready";
  }

  // Count lookups made Way ("floor", "handoff"), each after Gap microseconds
  // asleep (0: back to back), the lookups alone timed by the floor itself; -1
  // when it failed.
  double Run(const char* Way, const char* Lookup, const char* Path, long Count, long Gap) {
    std::fprintf(FToFloor, "run %s %s %s %ld %ld\n", Way, Lookup, Path, Count, Gap);
    std::fflush(FToFloor);
    const std::string answer = Answer();
    return answer.empty() ? -1 : std::atof(answer.c_str());
  }

  // The window on top is the one under the pointer, whose cursor the server shows.
  bool PutOnTop(bool Top) {
    std::fputs(Top ? "top\n" : "bottom\n", FToFloor);
    std::fflush(FToFloor);
    return Answer() == "ok";
  }

private:
  std::string Answer() {
    char line[100];
    if (!std::fgets(line, sizeof line, FFromFloor)) return "";
    std::string answer = line;
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

  pid_t FPid = -1;
  FILE* FToFloor = nullptr;
  FILE* FFromFloor = nullptr;
};

TFloor* Floor = nullptr;

// On the X platform the lookup window is on top for our runs.
void PutOursOnTop(benchmark::State& state) {
  if (Floor && !Floor->PutOnTop(false)) state.SkipWithError("the hourglass floor stopped");
}

void BM_HostToAddress(benchmark::State& state, const char* name) {
  const std::string input = name;
  PutOursOnTop(state);
  for (auto _ : state) benchmark::DoNotOptimize(HostToAddress(input));
}

void BM_LibcHostToAddress(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(LibcHostToAddress(name));
}

void BM_AddressToHost(benchmark::State& state, const char* address) {
  const std::string input = address;
  PutOursOnTop(state);
  for (auto _ : state) benchmark::DoNotOptimize(AddressToHost(input));
}

// Long enough for every thread to fall asleep (ours spin for at most tens of
// microseconds) and for the processor to idle, as between a user's clicks.
constexpr long ColdGapMicroseconds = 2000;
// Cold lookups each repetition makes: each costs a gap.
constexpr long ColdLookups = 32;

// Our lookups cold, each timed alone.
void BM_Cold(benchmark::State& state, std::string (*lookup)(const std::string&), const char* input) {
  const std::string text = input;
  PutOursOnTop(state);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::microseconds(ColdGapMicroseconds));
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(lookup(text));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The floor's lookups in batches, so that the pipe's round trip falls between
// batches and the floor's own clock times each batch.
constexpr long FloorBatch = 128;

constexpr long ColdBatch = 8;

// The floor's lookups made Way, back to back or cold.
void BM_Floor(benchmark::State& state, const char* way, const char* lookup, const char* path, bool cold) {
  if (!Floor->PutOnTop(true)) state.SkipWithError("the hourglass floor stopped");
  const long batch = cold ? ColdBatch : FloorBatch;
  while (state.KeepRunningBatch(batch)) {
    const double seconds = Floor->Run(way, lookup, path, batch, cold ? ColdGapMicroseconds : 0);
    if (seconds < 0) {
      state.SkipWithError("the hourglass floor stopped");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_LibcAddressToHost(benchmark::State& state, const char* address) {
  for (auto _ : state) benchmark::DoNotOptimize(LibcAddressToHost(address));
}

#define VESKARI_LOOKUP_BENCH(function, path, input) \
  BENCHMARK_CAPTURE(function, path, input)->Unit(benchmark::kMicrosecond)->UseRealTime()

VESKARI_LOOKUP_BENCH(BM_HostToAddress, hosts, HostsName);
VESKARI_LOOKUP_BENCH(BM_LibcHostToAddress, hosts, HostsName);
VESKARI_LOOKUP_BENCH(BM_HostToAddress, dns, DnsName);
VESKARI_LOOKUP_BENCH(BM_LibcHostToAddress, dns, DnsName);
VESKARI_LOOKUP_BENCH(BM_AddressToHost, hosts, HostsAddress);
VESKARI_LOOKUP_BENCH(BM_LibcAddressToHost, hosts, HostsAddress);
VESKARI_LOOKUP_BENCH(BM_AddressToHost, dns, DnsAddress);
VESKARI_LOOKUP_BENCH(BM_LibcAddressToHost, dns, DnsAddress);

// Keeps the medians for the summary lines as the console shows the runs.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
  TMedianReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& Reports) override {
    ConsoleReporter::ReportRuns(Reports);
    for (const Run& run : Reports)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        FMedians[NameOf(run)] = run.GetAdjustedRealTime();
  }

  double Median(const std::string& Name) const {
    const auto found = FMedians.find(Name);
    return found == FMedians.end() ? -1 : found->second;
  }

private:
  // BENCHMARK_CAPTURE puts the capture's name into the function name.
  static std::string NameOf(const Run& Report) {
    const benchmark::BenchmarkName& name = Report.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
  }
  std::map<std::string, double> FMedians;
};

// A benchmark of lookups that fail would time the wrong thing.
bool LookupsAnswer() {
  struct TCheck {
    std::string Got, Expected;
  };
  const TCheck checks[] = {
      {HostToAddress(HostsName), HostsAddress},
      {HostToAddress(DnsName), DnsAddress},
      {AddressToHost(HostsAddress), HostsName},
      {AddressToHost(DnsAddress), DnsReverseName},
  };
  bool good = true;
  for (const TCheck& check : checks)
    if (check.Got != check.Expected) {
      std::fprintf(stderr, "resolver_bench: got '%s', expected '%s'\n", check.Got.c_str(), check.Expected.c_str());
      good = false;
    }
  return good;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!std::getenv("VESKARI_SANDBOX")) {
    std::fprintf(stderr, "resolver_bench: run it inside scripts/sandbox, which serves the test zone\n");
    return 1;
  }
  const char* platform = std::getenv("VESKARI_BENCH_PLATFORM");
  const bool onX = platform && std::strcmp(platform, "xcb") == 0;
  setenv("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  StartModules(argc, argv);
  if (onX) {
    // A cursor change reaches the X server only for windows it has.
    auto* window = new TfmDNScall(Application);
    window->Show();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (!LookupsAnswer()) {
    StopModules();
    return 1;
  }
  TFloor floor;
  if (onX) {
    if (!floor.Start()) {
      std::fprintf(stderr, "resolver_bench: the hourglass floor did not start\n");
      StopModules();
      return 1;
    }
    Floor = &floor;
    for (const char* lookup : {"HostToAddress", "AddressToHost"}) {
      for (const char* path : {"hosts", "dns"})
        for (const char* way : {"Floor", "Handoff"})
          benchmark::RegisterBenchmark((std::string("BM_") + way + lookup + "/" + path).c_str(), BM_Floor,
                                       way[0] == 'F' ? "floor" : "handoff", lookup, path, false)
              ->Unit(benchmark::kMicrosecond)
              ->UseManualTime();
      for (const char* way : {"FloorCold", "HandoffCold"})
        benchmark::RegisterBenchmark((std::string("BM_") + way + lookup + "/hosts").c_str(), BM_Floor,
                                     way[0] == 'F' ? "floor" : "handoff", lookup, "hosts", true)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(ColdLookups)
            ->UseManualTime();
    }
    benchmark::RegisterBenchmark("BM_ColdHostToAddress/hosts", BM_Cold, HostToAddress, HostsName)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(ColdLookups)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_ColdAddressToHost/hosts", BM_Cold, AddressToHost, HostsAddress)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(ColdLookups)
        ->UseManualTime();
  }
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* lookup : {"HostToAddress", "AddressToHost"})
    for (const char* path : {"hosts", "dns"}) {
      const std::string suffix = std::string(lookup) + "/" + path;
      std::printf("median %s %s %.3f %.3f\n", lookup, path, reporter.Median("BM_" + suffix),
                  reporter.Median("BM_Libc" + suffix));
      if (!onX) continue;
      std::printf("floor %s %s %.3f %.3f\n", lookup, path, reporter.Median("BM_" + suffix),
                  reporter.Median("BM_Floor" + suffix));
      std::printf("handoff %s %s %.3f %.3f %.3f\n", lookup, path, reporter.Median("BM_" + suffix),
                  reporter.Median("BM_Handoff" + suffix), reporter.Median("BM_Floor" + suffix));
      if (std::strcmp(path, "hosts") == 0)
        std::printf("cold %s %s %.3f %.3f %.3f\n", lookup, path, reporter.Median("BM_Cold" + suffix),
                    reporter.Median("BM_HandoffCold" + suffix), reporter.Median("BM_FloorCold" + suffix));
    }
  StopModules();
  return 0;
}
