// Qt's application object and its loops.
#include "platform/qt/Backend.h"
#include "platform/qt/Startup.h"

#include <QApplication>

namespace {
QApplication* QtApplication = nullptr;
}

bool Native::Startup(const char* ProgramPath, std::string&) {
  // With no display to reach, the start-up prints its one line and ends the program itself.
  QtApplication = CreateToolkitApplication(ProgramPath);
  // Only the main form's closing ends the loop, never a hidden dialog.
  QApplication::setQuitOnLastWindowClosed(false);
  return true;
}

void Native::Shutdown() {
  // Qt 6.4's Wayland platform can hang for good in its display's destructor,
  // waiting for its event thread; the process's exit frees all it holds.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  delete QtApplication;
  QtApplication = nullptr;
}

void Native::RunLoop() {
  QApplication::exec();
}

void Native::QuitLoop() {
  // The core has decided: quit() would first ask every shown window to close,
  // and one that refuses would keep the program running with its main window gone.
  QCoreApplication::exit(0);
}

bool Native::HandleMessage() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return true;
}

void Native::ProcessMessages() {
  QCoreApplication::processEvents();
}
