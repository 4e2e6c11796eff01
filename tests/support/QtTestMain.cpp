// Runs the tests inside the program's own modules, started and stopped in the
// program's order, with the offscreen platform unless a display is chosen.
#include "app/Modules.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  StartModules(argc, argv);
  const int result = RUN_ALL_TESTS();
  StopModules();
  return result;
}
