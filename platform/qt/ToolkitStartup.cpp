// Start-up of the toolkit: checks the display, gives Qt a command line of its
// own (the real words stay with the snapshot), keeps the session manager out
// and never lets the desktop bus be started on the program's behalf.
#include "platform/qt/ToolkitStartup.h"

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string ProgramName;

std::string BaseName(const char* Path) {
  const std::string path = Path ? Path : "";
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? "veskari" : name;
}

[[noreturn]] void NoDisplay(const std::string& Why) {
  std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), Why.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// The platform Qt will load: the first of QT_QPA_PLATFORM's choices, else X11.
std::string PlatformName() {
  std::string choice = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  choice = choice.substr(0, choice.find(';'));
  choice = choice.substr(0, choice.find(':'));
  return choice.empty() ? "xcb" : choice;
}

// Qt aborts, and leaves a core, when it cannot open the display.
void CheckDisplay() {
  if (PlatformName() != "xcb") return;
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      NoDisplay("cannot open an X display: DISPLAY is not set (WAYLAND_DISPLAY is \"" +
                qEnvironmentVariable("WAYLAND_DISPLAY").toStdString() + "\")");
    NoDisplay("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!reached) NoDisplay("cannot open display \"" + display.toStdString() + "\"");
}

// Any other platform that fails ends the same way, without the abort.
QtMessageHandler PreviousHandler = nullptr;
void StartupMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtFatalMsg)
    NoDisplay("cannot start the window system's platform \"" + PlatformName() + "\"");
  if (PreviousHandler) PreviousHandler(Type, Context, Message);
}

bool IsSocket(const QByteArray& Path) {
  struct stat info {};
  return !Path.isEmpty() && stat(Path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

QApplication* CreateToolkitApplication(const char* ProgramPath) {
  ProgramName = BaseName(ProgramPath);
  CheckDisplay();

  // With no session bus, libdbus would start one (dbus-launch) for the first
  // client; a bus that is there (the address, or the user's bus socket) stays
  // usable for the accessibility bridge.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
      !IsSocket(qgetenv("XDG_RUNTIME_DIR") + "/bus"))
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");

  // Qt registers with the session manager while it starts; one that never
  // answers would stall the start. The variable is put back afterwards.
  const bool hadSessionManager = qEnvironmentVariableIsSet("SESSION_MANAGER");
  const QByteArray sessionManager = qgetenv("SESSION_MANAGER");
  qunsetenv("SESSION_MANAGER");

  // Qt keeps a reference to its argument count and vector for its lifetime.
  static int toolkitArgc = 1;
  static std::string toolkitProgram = ProgramPath ? ProgramPath : ProgramName;
  static char* toolkitArgv[] = {toolkitProgram.data(), nullptr};
  PreviousHandler = qInstallMessageHandler(StartupMessages);
  auto* application = new QApplication(toolkitArgc, toolkitArgv);
  qInstallMessageHandler(PreviousHandler);

  if (hadSessionManager) qputenv("SESSION_MANAGER", sessionManager);
  return application;
}
