// Start-up of the toolkit, step by step: picks the window system Qt is to
// use, the first whose display answers (PlatformChoice.h), gives Qt a command
// line of its own (the real words stay with the snapshot), keeps the session
// manager out and never lets the desktop bus be started on the program's
// behalf. The start waits for the displays 3 seconds in all: the probes
// (DisplayProbe.h), Qt's own start, and the first window's showing up to its
// first drawing (FirstShowing.h), each step under the watch (StartWatch.h).
// A display that fails or stalls in any of them is given up and the next
// tried (StartRecord.h); when none is left, one line names each display
// tried and why. Until the start is over, what the libraries under Qt write
// to stderr (StderrCapture.h) is held with Qt's own messages
// (StartupMessages.h). The application object counts the events it is
// delivering (EventDepth.h).
#include "platform/qt/Startup.h"
#include "platform/qt/EventDepth.h"
#include "platform/qt/FirstShowing.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/StartRecord.h"
#include "platform/qt/StartWatch.h"
#include "platform/qt/StartupMessages.h"
#include "platform/qt/StderrCapture.h"

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

extern char** environ;

namespace {

bool IsSocket(const QByteArray& Path) {
  struct stat info {};
  return !Path.isEmpty() && stat(Path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

QApplication* CreateToolkitApplication(const char* ProgramPath) {
  for (char** setting = environ; *setting; ++setting)
    if (std::strncmp(*setting, TriedVariable, sizeof TriedVariable - 1) != 0 ||
        (*setting)[sizeof TriedVariable - 1] != '=')
      Start.Environment.emplace_back(*setting);
  // A server that closes the connection at once would end the start by
  // SIGPIPE as libxcb writes its first request, with nothing said. Ignored
  // until the start is over.
  struct sigaction ignorePipe {};
  ignorePipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignorePipe, &Start.PreviousPipe);
  PickPlatform();

  // The environment is settled here, for good, before the toolkit's threads
  // start with it: they read the environment, and a change beside them could
  // pull it from under their feet. (The start's watch reads none.)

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
  HoldStartupMessages();
  QApplication* application = nullptr;
  {
    TStderrCapture written;
    TStartWatch::Instance().Begin("while the toolkit started");
    application = NewToolkitApplication(toolkitArgc, toolkitArgv);
    TStartWatch::Instance().End();
    // Without a window system of its own the start is over for the libraries.
    const std::string text = written.End();
    if (Start.Watched)
      KeepStderr(text);
    else
      WriteStderr(text);
  }
  QuietRuntimeDirectory = false;
  QMetaObject::invokeMethod(application, LoopRuns, Qt::QueuedConnection);
  return application;
}
