// The program's modules start in dependency order and stop in reverse, and the
// windows are destroyed before any module stops. The whole run happens in main;
// the tests then judge what was seen along the way.
#include "app/DnsCall.h"
#include "app/Modules.h"
#include "dialogs/TevDLG.h"
#include "tests/support/ModuleState.h"
#include "tools/Home.h"
#include "tools/TEVTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Whether Home existed when the socket start-up was called, and how often it was.
bool HomeAtSocketStartup = false;
int SocketStartups = 0;
std::vector<std::string> ParamsAfterStart;

// Toolkit options after the test's own words: Qt must not act on them (with
// "-platform xcb" it would leave the offscreen platform and fail to start),
// and the snapshot keeps them.
const std::vector<std::string> ToolkitOptions = {"-platform", "xcb", "-display", ":9", "-qwindowtitle", "x"};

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

TEST(ModuleOrder, HomeIsMadeBeforeTheSocketStartUp) {
  EXPECT_EQ(SocketStartups, 1);
  EXPECT_TRUE(HomeAtSocketStartup);
}

TEST(ModuleOrder, ToolkitOptionsStayTheSnapshotsWords) {
  ASSERT_GE(ParamsAfterStart.size(), 1 + ToolkitOptions.size());
  const std::vector<std::string> last(ParamsAfterStart.end() - static_cast<long>(ToolkitOptions.size()),
                                      ParamsAfterStart.end());
  EXPECT_EQ(last, (std::vector<std::string>{"-PLATFORM", "XCB", "-DISPLAY", ":9", "-QWINDOWTITLE", "X"}));
}

}  // namespace

// The link puts this in front of the platform's WSAStartup (--wrap, by the
// function's mangled name) for the tool module's call.
extern "C" int __real__Z10WSAStartuptP7WSADATA(Word Version, WSADATA* Data);
extern "C" int __wrap__Z10WSAStartuptP7WSADATA(Word Version, WSADATA* Data) {
  ++SocketStartups;
  HomeAtSocketStartup = Home != nullptr;
  return __real__Z10WSAStartuptP7WSADATA(Version, Data);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Seen(TStep::BeforeStart) = Look();
  std::vector<char*> words(argv, argv + argc);
  std::vector<std::string> options = ToolkitOptions;
  for (std::string& option : options) words.push_back(option.data());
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
  return RUN_ALL_TESTS();
}
