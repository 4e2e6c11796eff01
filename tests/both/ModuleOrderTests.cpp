// The program's modules start in dependency order and stop in reverse, and the
// windows are destroyed before any module stops; built into the Linux and the
// Windows tests, with each system's own part of the run beside it
// (ModuleState.h). The whole run happens in main; the tests then judge what
// was seen along the way.
#include "app/DnsCall.h"
#include "app/Modules.h"
#include "tests/support/ModuleState.h"
#include "tools/Home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

TEST(ModuleOrder, TheWindowIsGoneAfterTheStop) {
  EXPECT_EQ(fmDNScall, nullptr);
}

TEST(ModuleOrder, HomeIsMadeBeforeTheSocketStartUpWhichAsksForOneOne) {
  ASSERT_EQ(SocketStartups.size(), 1u);
  EXPECT_TRUE(SocketStartups[0].HomeExisted);
  EXPECT_EQ(SocketStartups[0].Version, 0x0101);
  EXPECT_EQ(SocketStartups[0].Result, 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Seen(TStep::BeforeStart) = Look();
  std::vector<std::string> added = BeforeTheStart();
  std::vector<char*> words(argv, argv + argc);
  for (std::string& word : added) words.push_back(word.data());
  words.push_back(nullptr);
  int count = static_cast<int>(words.size()) - 1;
  StartModules(count, words.data());
  Seen(TStep::AfterStart) = Look();
  for (int i = 0; i < Home->Params->Count(); ++i) ParamsAfterStart.push_back(Home->Params->Strings(i));
  TWatchedWindow* window = nullptr;
  Application->CreateForm(window);
  fmDNScall = window;
  StopModules();
  Seen(TStep::AfterStop) = Look();
  AfterTheStop();
  return RUN_ALL_TESTS();
}
