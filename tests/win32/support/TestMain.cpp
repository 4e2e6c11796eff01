// Runs the Windows tests inside the program's modules, started and stopped in
// the program's order.
#include "app/Modules.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  StartModules(argc, argv);
  const int result = RUN_ALL_TESTS();
  StopModules();
  return result;
}
