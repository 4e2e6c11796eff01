// Start-up of the toolkit: checks the display, gives Qt a command line of its
// own (the real words stay with the snapshot), keeps the session manager out
// and never lets the desktop bus be started on the program's behalf.
#include "platform/qt/Startup.h"

#include "platform/common/Native.h"

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The core prints the one line and ends the program.
[[noreturn]] void NoDisplay(const std::string& Why) {
  PlatformFailure(Why);
}

// The platform Qt will load: the first of QT_QPA_PLATFORM's choices, else X11.
std::string PlatformName() {
  std::string choice = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  choice = choice.substr(0, choice.find(';'));
  choice = choice.substr(0, choice.find(':'));
  return choice.empty() ? "xcb" : choice;
}

std::string DisplayNames() {
  const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty() && wayland.isEmpty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  std::string names;
  if (!display.isEmpty()) names = "display \"" + display.toStdString() + "\"";
  if (!wayland.isEmpty()) names += (names.empty() ? "" : ", ") + ("Wayland display \"" + wayland.toStdString() + "\"");
  return names;
}

// Qt aborts, and leaves a core, when it cannot open the display. For X11,
// the usual case, the display is tried first; a Wayland session with no X
// display is left to Qt, whose failure ends the same way (below).
void CheckDisplay() {
  if (PlatformName() != "xcb") return;
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      NoDisplay("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) NoDisplay("cannot open an X display: DISPLAY is not set");
    return;
  }
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!reached) NoDisplay("cannot open display \"" + display.toStdString() + "\"");
}

// While Qt starts, its messages wait: a failed start shows only the one line,
// a good one shows them all afterwards.
struct TStartupMessage {
  QtMsgType Type;
  std::string File, Function, Category;
  int Line;
  QString Text;
};
QtMessageHandler PreviousHandler = nullptr;
std::vector<TStartupMessage> HeldMessages;
std::mutex HeldMessagesLock;  // Qt may log from its own threads
bool QuietRuntimeDirectory = false;

void StartupMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtFatalMsg) NoDisplay("cannot open " + DisplayNames());
  // The runtime directory that is deliberately not made (below).
  if (QuietRuntimeDirectory && Message.startsWith(QLatin1String("QStandardPaths:"))) return;
  const std::lock_guard<std::mutex> lock(HeldMessagesLock);
  HeldMessages.push_back({Type, Context.file ? Context.file : "", Context.function ? Context.function : "",
                          Context.category ? Context.category : "", Context.line, Message});
}

void ShowHeldMessages() {
  const std::lock_guard<std::mutex> lock(HeldMessagesLock);
  for (const TStartupMessage& message : HeldMessages) {
    const QMessageLogContext context(message.File.empty() ? nullptr : message.File.c_str(), message.Line,
                                     message.Function.empty() ? nullptr : message.Function.c_str(),
                                     message.Category.empty() ? nullptr : message.Category.c_str());
    PreviousHandler(message.Type, context, message.Text);
  }
  HeldMessages.clear();
}

bool IsSocket(const QByteArray& Path) {
  struct stat info {};
  return !Path.isEmpty() && stat(Path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

QApplication* CreateToolkitApplication(const char* ProgramPath) {
  CheckDisplay();

  // The environment is settled here, for good, while this is the only thread:
  // the toolkit's threads, which start with it, read the environment, and a
  // change beside them could pull it from under their feet.

  // With no session bus, libdbus would start one (dbus-launch) for the first
  // client; a bus that is there (the address, or the user's bus socket) stays
  // usable for the accessibility bridge.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
      !IsSocket(qgetenv("XDG_RUNTIME_DIR") + "/bus"))
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  // Qt registers with the session manager while it starts; one that never
  // answers would stall the start.
  qunsetenv("SESSION_MANAGER");
  // Qt looks for a file in the runtime directory while it starts, and with
  // XDG_RUNTIME_DIR unset it would make one under the temporary directory.
  // A temporary directory that is a device makes that fail, creating nothing,
  // then and later.
  QuietRuntimeDirectory = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
  if (QuietRuntimeDirectory) qputenv("TMPDIR", "/dev/null");

  // Qt keeps a reference to its argument count and vector for its lifetime.
  static int toolkitArgc = 1;
  static std::string toolkitProgram = ProgramPath ? ProgramPath : "veskari";
  static char* toolkitArgv[] = {toolkitProgram.data(), nullptr};
  PreviousHandler = qInstallMessageHandler(StartupMessages);
  QApplication* application = new QApplication(toolkitArgc, toolkitArgv);
  qInstallMessageHandler(PreviousHandler);
  QuietRuntimeDirectory = false;
  ShowHeldMessages();
  return application;
}
