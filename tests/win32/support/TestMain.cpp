// Runs the Windows tests inside the program's modules, started and stopped in
// the program's order; until the Win32 windows exist, the tool module alone
// over a screen stand-in.
#ifdef VESKARI_WIN32_GUI
#include "app/Modules.h"
#else
#include "platform/Forms.h"
#include "tools/TEVTools.h"
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifdef VESKARI_WIN32_GUI
  StartModules(argc, argv);
#else
  Screen = new TScreen;
  TEVToolsStartup();
#endif
  const int result = RUN_ALL_TESTS();
#ifdef VESKARI_WIN32_GUI
  StopModules();
#else
  TEVToolsShutdown();
  delete Screen;
  Screen = nullptr;
#endif
  return result;
}
