// Qt's application object and its loops.
#include "platform/qt/Backend.h"
#include "platform/qt/Startup.h"

#include <QApplication>
#include <QIcon>
#include <QSize>

namespace {
QApplication* QtApplication = nullptr;
}

bool Native::Startup(const char* ProgramPath, std::string&) {
  // With no display to reach, the start-up prints its one line and ends the program itself.
  QtApplication = CreateToolkitApplication(ProgramPath);
  // Only the main form's closing ends the loop, never a hidden dialog.
  QApplication::setQuitOnLastWindowClosed(false);
  // A Wayland desktop finds the entry, and so the icon, by the app id; the
  // window's own icon, which X11 desktops show, is the theme's pictures.
  QGuiApplication::setDesktopFileName(QStringLiteral("veskari"));
  QIcon icon;
  for (const int size : {16, 32, 48})
    icon.addFile(QStringLiteral(":/veskari/veskari-%1.png").arg(size), QSize(size, size));
  QGuiApplication::setWindowIcon(icon);
  return true;
}

void Native::Shutdown() {
  // Widgets freed inside their own events and not yet deleted go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
