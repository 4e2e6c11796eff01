// HostToAddress and AddressToHost against the bare C-library calls for the
// same names, once through the hosts file and once through the test DNS
// server. Runs inside scripts/sandbox, with the platform started offscreen, or
// with VESKARI_BENCH_PLATFORM=xcb on the real X platform with the lookup
// window shown, where each hourglass goes to the X server and back: the cost
// a user pays.
//
// After Google Benchmark's own report it prints one line per pair of medians:
//   median <lookup> <path> <ours_us> <libc_us>
#include "app/DnsCall.h"
#include "app/Modules.h"
#include "tools/HostResolution.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* HostsName = "localhost";
constexpr const char* HostsAddress = "127.0.0.1";
constexpr const char* DnsName = "trio.veskari.test";
constexpr const char* DnsAddress = "127.0.2.1";
constexpr const char* DnsReverseName = "trio.veskari.test";

void BM_HostToAddress(benchmark::State& state, const char* name) {
  const std::string input = name;
  for (auto _ : state) benchmark::DoNotOptimize(HostToAddress(input));
}

void BM_LibcHostToAddress(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    const hostent* host = gethostbyname(name);
    const char* text = "";
    if (host && host->h_addr_list[0]) {
      in_addr address{};
      std::memcpy(&address, host->h_addr_list[0], sizeof address);
      text = inet_ntoa(address);
    }
    benchmark::DoNotOptimize(text);
  }
}

void BM_AddressToHost(benchmark::State& state, const char* address) {
  const std::string input = address;
  for (auto _ : state) benchmark::DoNotOptimize(AddressToHost(input));
}

void BM_LibcAddressToHost(benchmark::State& state, const char* address) {
  for (auto _ : state) {
    const in_addr_t value = inet_addr(address);
    const hostent* host = gethostbyaddr(&value, 4, AF_INET);
    benchmark::DoNotOptimize(host ? host->h_name : nullptr);
  }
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
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* lookup : {"HostToAddress", "AddressToHost"})
    for (const char* path : {"hosts", "dns"}) {
      const std::string suffix = std::string(lookup) + "/" + path;
      std::printf("median %s %s %.3f %.3f\n", lookup, path, reporter.Median("BM_" + suffix),
                  reporter.Median("BM_Libc" + suffix));
    }
  StopModules();
  return 0;
}
