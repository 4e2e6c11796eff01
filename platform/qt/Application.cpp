#include "platform/SysUtils.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/ToolkitStartup.h"

#include <QApplication>

namespace {
QApplication* QtApplication = nullptr;
}

void PlatformStartup(int& argc, char** argv) {
  // The words as given, before the toolkit takes its own options out of them.
  InitCommandLine(argc, argv);
  QtApplication = CreateToolkitApplication(argc > 0 ? argv[0] : nullptr);
  // Only the main form's closing ends the loop, never a hidden dialog.
  QApplication::setQuitOnLastWindowClosed(false);
  Application = new TApplication;
  Screen = new TScreen;
}

void PlatformShutdown() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  delete QtApplication;
  QtApplication = nullptr;
}

void Native::RunLoop() {
  QApplication::exec();
}

void Native::QuitLoop() {
  QCoreApplication::quit();
}

void Native::ProcessMessages() {
  QCoreApplication::processEvents();
}
