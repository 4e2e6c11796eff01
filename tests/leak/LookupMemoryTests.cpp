// Resident memory over many lookups in one process, against the hosts file and
// the test DNS server: after a warm-up, 10,000 more lookups may add less than
// 1 MB. Under AddressSanitizer the allocator's quarantine makes resident memory
// meaningless, so the measure is skipped there; LeakSanitizer checks that build.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/support/Sandbox.h"
#include "tools/HostResolution.h"

#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VESKARI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESKARI_ASAN 1
#endif
#endif

namespace {

constexpr int WarmUpLookups = 1000;
constexpr int MeasuredLookups = 10000;
constexpr long MaxGrowthKb = 1024;

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      long kb = -1;
      std::istringstream(line.substr(6)) >> kb;
      return kb;
    }
  }
  return -1;
}

// Under AddressSanitizer the lookups still run, for its leak check at exit;
// resident memory there is mostly its quarantine's, so growth is not judged.
class MemoryTest : public testing::Test {
protected:
  void SetUp() override { RequireSandbox(); }

  static void ExpectGrowthBelowLimit(long before, long after) {
#ifdef VESKARI_ASAN
    std::cout << "growth not judged under AddressSanitizer (" << after - before << " kB)\n";
#else
    EXPECT_LT(after - before, MaxGrowthKb) << "resident " << before << " kB before, " << after << " kB after";
#endif
  }
};

struct TLookup {
  bool Forward;  // name to address; otherwise address to name
  std::string Input;
  std::string Expected;
};

struct TMixCase {
  const char* Case;
  std::vector<TLookup> Lookups;
};

std::ostream& operator<<(std::ostream& Out, const TMixCase& Row) { return Out << Row.Case; }

// Runs Count lookups cycling through the mix; gives how many answers were wrong.
int RunLookups(const std::vector<TLookup>& Mix, int Count) {
  int wrong = 0;
  for (int i = 0; i < Count; ++i) {
    const TLookup& lookup = Mix[static_cast<std::size_t>(i) % Mix.size()];
    const std::string result = lookup.Forward ? HostToAddress(lookup.Input) : AddressToHost(lookup.Input);
    if (result != lookup.Expected) ++wrong;
  }
  return wrong;
}

class LookupMemory : public MemoryTest, public testing::WithParamInterface<TMixCase> {};

TEST_P(LookupMemory, TenThousandLookupsAddLessThanOneMegabyte) {
  const std::vector<TLookup>& mix = GetParam().Lookups;
  ASSERT_EQ(RunLookups(mix, WarmUpLookups), 0) << "the lookups must really answer";
  const long before = ResidentKb();
  ASSERT_GT(before, 0);
  const int wrong = RunLookups(mix, MeasuredLookups);
  const long after = ResidentKb();
  EXPECT_EQ(wrong, 0);
  ExpectGrowthBelowLimit(before, after);
  std::cout << "resident memory grew by " << after - before << " kB over " << MeasuredLookups << " lookups\n";
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, LookupMemory,
    testing::Values(
        TMixCase{"hosts_file", {{true, "localhost", "127.0.0.1"}, {false, "127.0.0.1", "localhost"}}},
        TMixCase{"dns_server",
                 {{true, "trio.veskari.test", "127.0.2.1"},
                  {false, "127.0.2.2", "trio.veskari.test"},
                  {true, "user@example.test", "127.0.3.25"},
                  {true, "alias.veskari.test", "127.0.4.1"},
                  {true, "missing.veskari.test", ""},
                  {false, "127.0.9.9", ""}}},
        TMixCase{"this_machine_and_bad_input",
                 {{true, "Self", "127.0.1.1"},
                  {false, "not an address", ""},
                  {true, "user@" + std::string(300, 'd'), ""}}}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// The same through the lookup window, its buttons clicked with real mouse events.
using LookupWindowMemory = MemoryTest;

TEST_F(LookupWindowMemory, TenThousandClickedLookupsAddLessThanOneMegabyte) {
  const auto owned = std::make_unique<TfmDNScall>(Application);
  TfmDNScall& window = *owned;
  window.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(NativeWidget(&window)));
  QWidget* forward = NativeWidget(window.Button1);
  QWidget* reverse = NativeWidget(window.Button2);
  auto run = [&](int count) {
    int wrong = 0;
    for (int i = 0; i < count; i += 2) {
      window.Edit1->SetText("trio.veskari.test");
      QTest::mouseClick(forward, Qt::LeftButton);
      if (window.Edit2->Text() != "127.0.2.1") ++wrong;
      window.Edit2->SetText("127.0.3.25");
      QTest::mouseClick(reverse, Qt::LeftButton);
      if (window.Edit1->Text() != "mail.example.test") ++wrong;
    }
    return wrong;
  };
  ASSERT_EQ(run(WarmUpLookups), 0);
  const long before = ResidentKb();
  const int wrong = run(MeasuredLookups);
  const long after = ResidentKb();
  EXPECT_EQ(wrong, 0);
  ExpectGrowthBelowLimit(before, after);
  std::cout << "resident memory grew by " << after - before << " kB over " << MeasuredLookups << " lookups\n";
}

}  // namespace
