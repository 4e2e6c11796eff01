// The program's modules on Windows start in dependency order and stop in
// reverse, with the system's own socket library: the snapshot Home is made
// before the socket start-up, which asks for Windows Sockets 1.1; the
// dialogs take their own captions; and nothing shuts the library down at
// the end, so the one start-up is still outstanding after the modules stop.
// The whole run happens in main; the tests then judge what was seen.
#include "app/DnsCall.h"
#include "app/Modules.h"
#include "dialogs/TevDLG.h"
#include "tests/support/ModuleState.h"
#include "tools/Home.h"
#include "tools/TEVTools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


// What the socket start-up was asked, and whether Home existed then.
struct TStartupCall {
  Word Version;
  bool HomeExisted;
  int Result;
};
std::vector<TStartupCall> SocketStartups;

// The start-ups still outstanding once the modules stopped, as WSACleanup
// tells them: it succeeds once for each, then fails with this error.
int OutstandingAfterStop = 0;
int ErrorAfterTheLastCleanup = 0;

class TWatchedWindow : public TfmDNScall {
public:
  using TfmDNScall::TfmDNScall;
  ~TWatchedWindow() override { Seen(TStep::AtWindowDestroy) = Look(); }
};

TEST(ModuleOrder, EachStepLeavesTheModulesAsItShould) {
  for (const TModuleStepRow& row : ModuleStepRows) {
    SCOPED_TRACE(row.Case);
    ExpectState(Seen(row.Step), row.Expected);
  }
}

TEST(ModuleOrder, HomeIsMadeBeforeTheSocketStartUpWhichAsksForOneOne) {
  ASSERT_EQ(SocketStartups.size(), 1u);
  EXPECT_TRUE(SocketStartups[0].HomeExisted);
  EXPECT_EQ(SocketStartups[0].Version, 0x0101);
  EXPECT_EQ(SocketStartups[0].Result, 0);
}

// Windows' own: the socket library stays started after the modules stop.
TEST(ModuleOrder, ShutdownReleasesWhatStartUpMadeButTheSocketLibrary) {
  EXPECT_EQ(fmDNScall, nullptr);
  EXPECT_EQ(OutstandingAfterStop, 1) << "the socket library was shut down (WSACleanup) or started more than once";
  EXPECT_EQ(ErrorAfterTheLastCleanup, WSANOTINITIALISED);
}

}  // namespace

// The platform's WSAStartup calls wsock32's through the import's pointer; the
// link (--wrap of that pointer's symbol) makes it ours, which calls the
// system's through the real pointer. The record is the system's own.
using TSocketStartup = int(__stdcall*)(Word, void*);
extern "C" TSocketStartup SystemSocketStartup __asm__("___real__imp__WSAStartup@8");

namespace {

int __stdcall WatchedSocketStartup(Word Version, void* Data) {
  const bool homeExisted = Home != nullptr;
  const int result = SystemSocketStartup(Version, Data);
  SocketStartups.push_back({Version, homeExisted, result});
  return result;
}

}  // namespace

extern "C" TSocketStartup WatchedSocketStartupPointer __asm__("___wrap__imp__WSAStartup@8");
TSocketStartup WatchedSocketStartupPointer = WatchedSocketStartup;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Seen(TStep::BeforeStart) = Look();
  StartModules(argc, argv);
  Seen(TStep::AfterStart) = Look();
  TWatchedWindow* window = nullptr;
  Application->CreateForm(window);
  fmDNScall = window;
  StopModules();
  Seen(TStep::AfterStop) = Look();
  // Counted only now: each successful WSACleanup ends one outstanding start-up.
  while (OutstandingAfterStop < 100 && WSACleanup() == 0) ++OutstandingAfterStop;
  ErrorAfterTheLastCleanup = WSAGetLastError();
  return RUN_ALL_TESTS();
}
