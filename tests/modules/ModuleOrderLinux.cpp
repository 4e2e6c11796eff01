// The Linux part of the module run (tests/both/ModuleOrderTests.cpp): the
// socket start-up watched through the linker, and toolkit options on the
// command line, which the snapshot keeps as words.
#include "tests/support/ModuleState.h"
#include "tools/Home.h"
#include "tools/TEVTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Toolkit options after the test's own words: Qt must not act on them (with
// "-platform xcb" it would leave the offscreen platform and fail to start),
// and the snapshot keeps them.
const std::vector<std::string> ToolkitOptions = {"-platform", "xcb", "-display", ":9", "-qwindowtitle", "x"};

TEST(ModuleOrder, ToolkitOptionsStayTheSnapshotsWords) {
  ASSERT_GE(ParamsAfterStart.size(), 1 + ToolkitOptions.size());
  const std::vector<std::string> last(ParamsAfterStart.end() - static_cast<long>(ToolkitOptions.size()),
                                      ParamsAfterStart.end());
  EXPECT_EQ(last, (std::vector<std::string>{"-PLATFORM", "XCB", "-DISPLAY", ":9", "-QWINDOWTITLE", "X"}));
}

}  // namespace

std::vector<std::string> BeforeTheStart() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return ToolkitOptions;
}

void AfterTheStop() {}

// The link puts this in front of the platform's WSAStartup (--wrap, by the
// function's mangled name) for the tool module's call.
extern "C" int __real__Z10WSAStartuptP7WSADATA(Word Version, WSADATA* Data);
extern "C" int __wrap__Z10WSAStartuptP7WSADATA(Word Version, WSADATA* Data) {
  const bool homeExisted = Home != nullptr;
  const int result = __real__Z10WSAStartuptP7WSADATA(Version, Data);
  SocketStartups.push_back({Version, homeExisted, result});
  return result;
}
