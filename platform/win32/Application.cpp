// The platform's start-up and shutdown on Win32: the form class, the application and the screen.
#include "platform/SysUtils.h"
#include "platform/win32/Win32Backend.h"

void PlatformStartup(int& argc, char** argv) {
  InitCommandLine(argc, argv);
  RegisterFormClass();
  Application = new TApplication;
  Screen = new TScreen;
}

void PlatformShutdown() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  FreeMessageFont();
  UnregisterFormClass();
}
