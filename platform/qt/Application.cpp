// Qt's application object and its loops.
#include "platform/qt/Backend.h"
#include "platform/qt/Startup.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QSize>

#include <mutex>

namespace {
QApplication* QtApplication = nullptr;
// The user-interface thread's dispatcher while it waits for a blocking call,
// under its lock: a worker that wakes it late never finds one deleted. Both
// are never destroyed, so a worker that ends after the program's exit has
// begun still finds them.
std::mutex& WaitingLock() {
  static auto* const lock = new std::mutex;
  return *lock;
}
QAbstractEventDispatcher* WaitingDispatcher = nullptr;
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

void Native::PostToLoop(std::function<void()> Message) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Message), Qt::QueuedConnection);
}

// Everything Qt delivers is handled, in its order: exposures and paints, the
// X11 _NET_WM_PING and Wayland's xdg_wm_base.ping, and the input, which the
// core keeps (TQtEventBridge::KeptForLater) for after the call.
void Native::WaitForBlockingCall(const std::atomic<bool>& Done) {
  {
    const std::lock_guard<std::mutex> lock(WaitingLock());
    WaitingDispatcher = QAbstractEventDispatcher::instance();
  }
  while (!Done.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const std::lock_guard<std::mutex> lock(WaitingLock());
  WaitingDispatcher = nullptr;
}

void Native::WakeBlockingWait() {
  // Set before the wait first looks at Done: a call that ends earlier is seen there.
  const std::lock_guard<std::mutex> lock(WaitingLock());
  if (WaitingDispatcher) WaitingDispatcher->wakeUp();
}
