// The platform alone, started and stopped around the tests, on whichever back
// end is linked, with a command line of its own, so that what the platform
// records of it can be checked. Each test starts from the same state.
#include "platform/Forms.h"
#include "tests/core/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class TResetBetweenTests : public testing::EmptyTestEventListener {
  // Each test may run in a process of its own, after another process's test.
  void OnTestStart(const testing::TestInfo&) override { ResetBetweenTests(); }
  void OnTestEnd(const testing::TestInfo&) override {
    Screen->SetCursor(crDefault);
    ResetBetweenTests();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new TResetBetweenTests);
#ifndef _WIN32
  // Without a display the Qt back end draws offscreen, as in the other suites.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
  // The rows' command line: an empty word among them (CoreTestWords).
  std::vector<char*> words{argv[0], const_cast<char*>("first"), const_cast<char*>(""),
                           const_cast<char*>("Second word"), nullptr};
  int count = static_cast<int>(words.size()) - 1;
  PlatformStartup(count, words.data());
  const int result = RUN_ALL_TESTS();
  PlatformShutdown();
  return result;
}
