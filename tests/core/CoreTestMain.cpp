// The platform alone, started and stopped around the tests, on whichever back end is linked.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
  // Without a display the Qt back end draws offscreen, as in the other suites.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
  PlatformStartup(argc, argv);
  const int result = RUN_ALL_TESTS();
  PlatformShutdown();
  return result;
}
