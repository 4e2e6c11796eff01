// Start-up of the toolkit: picks the window system Qt is to use and checks
// that it answers, gives Qt a command line of its own (the real words stay
// with the snapshot), keeps the session manager out and never lets the
// desktop bus be started on the program's behalf. While Qt starts, what the
// libraries under it write to stderr is held with Qt's own messages, and a
// start that fails or hangs ends with one line naming why. The application
// object counts the events it is delivering (HandlingToolkitEvent).
#include "platform/qt/Startup.h"
#include "platform/qt/Backend.h"

#include "platform/common/Native.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Where stderr really goes while it is captured (TStderrCapture); -1 otherwise.
std::atomic<int> RealStderr = -1;

// The core prints the one line and ends the program. Qt's threads may fail
// beside the main one: the first to get here prints, the others wait for the end.
[[noreturn]] void NoDisplay(const std::string& Why) {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set())
    for (;;) pause();
  if (const int real = RealStderr.exchange(-1); real >= 0) dup2(real, STDERR_FILENO);
  PlatformFailure(Why);
}

// While one lives, stderr goes to a file in memory: libxcb and libwayland
// write there directly, where Qt's message handler never sees it. The
// outermost keeps the real stderr where NoDisplay finds it.
class TStderrCapture {
public:
  TStderrCapture() : FFile(memfd_create("veskari-stderr", MFD_CLOEXEC)) {
    if (FFile < 0) return;
    FPrevious = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (FPrevious < 0 || dup2(FFile, STDERR_FILENO) < 0) {
      Close();
      return;
    }
    int none = -1;
    FOutermost = RealStderr.compare_exchange_strong(none, FPrevious);
  }
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;
  ~TStderrCapture() { End(); }

  // Puts stderr back; what was written meanwhile.
  std::string End() {
    if (FPrevious < 0) return "";
    dup2(FPrevious, STDERR_FILENO);
    if (FOutermost) RealStderr = -1;
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    for (off_t at = 0; (got = pread(FFile, buffer, sizeof buffer, at)) > 0; at += got)
      text.append(buffer, static_cast<std::size_t>(got));
    Close();
    return text;
  }

private:
  void Close() {
    if (FFile >= 0) close(FFile);
    if (FPrevious >= 0) close(FPrevious);
    FFile = FPrevious = -1;
  }
  int FFile;
  int FPrevious = -1;
  bool FOutermost = false;
};

std::string Quoted(const QByteArray& Text) {
  std::string quoted(1, '"');
  quoted.append(Text.constData(), static_cast<std::size_t>(Text.size()));
  quoted += '"';
  return quoted;
}

// The line a start ends with that fails at the window system being tried: the
// one picked, once Qt starts. The start's watch reads it from its own thread.
std::mutex FailureLineLock;
std::string FailureLineNow = "cannot open a display";

void SetFailureLine(std::string Line) {
  const std::lock_guard<std::mutex> lock(FailureLineLock);
  FailureLineNow = std::move(Line);
}

std::string FailureLine() {
  const std::lock_guard<std::mutex> lock(FailureLineLock);
  return FailureLineNow;
}

// The directories Qt loads platform plugins from.
std::vector<QString> PluginDirectories() {
  std::vector<QString> directories;
  const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!own.isEmpty()) directories.push_back(own);
  for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
    directories.push_back(path + "/platforms");
  directories.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  char program[4096];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length > 0) directories.push_back(QFileInfo(QString::fromLocal8Bit(program, length)).path() + "/platforms");
  return directories;
}

// Whether a platform plugin answers to Key. Qt's own plugins are named after
// their keys, so one look per directory finds them; any other is found by the
// keys in its metadata, which Qt reads the same way, without loading it.
bool PluginInstalled(const QString& Key) {
  const std::vector<QString> directories = PluginDirectories();
  const QString file =
      Key.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ? "libqwayland-generic.so" : "libq" + Key.toLower() + ".so";
  struct stat info {};
  for (const QString& directory : directories)
    if (stat(QFile::encodeName(directory + "/" + file).constData(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  for (const QString& directory : directories) {
    const QDir plugins(directory);
    for (const QString& name : plugins.entryList(QDir::Files)) {
      const QJsonObject meta = QPluginLoader(plugins.filePath(name)).metaData();
      for (const QJsonValue key : meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
        if (key.toString().compare(Key, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

std::string NotInstalled(const QByteArray& Name) {
  return "cannot start the window system " + Quoted(Name) + ": no Qt platform plugin of that name is installed";
}

// As libwayland finds the compositor: WAYLAND_SOCKET is a connection made
// already; else WAYLAND_DISPLAY (wayland-0 when unset) names a socket in
// XDG_RUNTIME_DIR, or is the socket's path. Empty when one answers there.
QByteArray WaylandDisplayName() {
  const QByteArray name = qgetenv("WAYLAND_DISPLAY");
  return name.isEmpty() ? QByteArray("wayland-0") : name;
}

std::string WaylandUnreachable() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return "";
  const QByteArray name = WaylandDisplayName();
  const std::string failure = "cannot open Wayland display " + Quoted(name);
  QByteArray path = name;
  if (!name.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return failure + ": XDG_RUNTIME_DIR is not set";
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return failure + ": the socket's path is too long";
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool reached =
      socketFd >= 0 && connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int error = errno;
  if (socketFd >= 0) close(socketFd);
  return reached ? "" : failure + ": " + path.toStdString() + ": " + std::strerror(error);
}

// Why a connection to the X server at Display failed that the server itself
// gave no reason for: the display's name, its local socket, or the server.
std::string XConnectionLost(const QByteArray& Display) {
  char* host = nullptr;
  int number = 0;
  if (!xcb_parse_display(Display.constData(), &host, &number, nullptr)) return "not an X display name";
  const bool local = !host || !*host || std::strcmp(host, "unix") == 0;
  std::free(host);
  if (!local) return "no X server answered";
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return "no X server answered";
  const bool reached = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int error = errno;
  close(socketFd);
  return reached ? "the X server closed the connection" : path + ": " + std::strerror(error);
}

// Why the X server at Display cannot be used, as far as can be told; empty
// when it answers. libxcb writes a server's reason for turning the client
// away on stderr itself: here it is read instead.
std::string XConnectionFailure(const QByteArray& Display) {
  TStderrCapture written;
  xcb_connection_t* connection = xcb_connect(Display.constData(), nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  std::string refusal = written.End();
  refusal = refusal.substr(0, refusal.find('\n'));
  if (reached) return "";
  return refusal.empty() ? XConnectionLost(Display) : "the X server refused the connection: " + refusal;
}

std::string XDisplayUnreachable() {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) return "cannot open an X display: DISPLAY is not set";
  const std::string failure = XConnectionFailure(display);
  return failure.empty() ? "" : "cannot open display " + Quoted(display) + ": " + failure;
}

// The plugin's name in one of QT_QPA_PLATFORM's choices (name[:options]).
QByteArray PluginName(const QByteArray& Choice) {
  const qsizetype colon = Choice.indexOf(':');
  return colon < 0 ? Choice : Choice.left(colon);
}

bool IsXcb(const QByteArray& Name) {
  return Name.compare("xcb", Qt::CaseInsensitive) == 0;
}

bool IsWayland(const QByteArray& Name) {
  return Name.toLower().startsWith("wayland");
}

// Why the platform Choice (as QT_QPA_PLATFORM gives one: name[:options]) cannot
// start; empty when it can. The X11 plugin comes with Qt's own GUI library.
std::string Unusable(const QByteArray& Choice) {
  const QByteArray name = PluginName(Choice);
  if (IsXcb(name)) return XDisplayUnreachable();
  if (!PluginInstalled(QString::fromLatin1(name))) return NotInstalled(name);
  if (IsWayland(name)) return WaylandUnreachable();
  return "";
}

// Qt 6.4's own frame, drawn where the compositor leaves the frames to the
// client, offers every box on every window and clips the title. Through
// XWayland the compositor draws the frame itself, from the window's hints: so
// X11 comes first there, when Wayland came first only by Qt's order and an X
// server is named. X11 is tried as any choice is, Wayland staying next.
void PreferFramesByTheCompositor(QList<QByteArray>& Choices) {
  if (Choices.size() < 2 || !IsWayland(PluginName(Choices[0])) || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
    return;
  const qsizetype x = Choices.indexOf("xcb");
  if (x < 0 || CompositorFrames() != TCompositorFrames::Client) return;
  Choices.move(x, 0);
}

std::string FailureLineOf(const QByteArray& Name) {
  if (IsXcb(Name)) return "cannot open display " + Quoted(qgetenv("DISPLAY"));
  if (IsWayland(Name)) return "cannot open Wayland display " + Quoted(WaylandDisplayName());
  return "cannot start the window system " + Quoted(Name);
}

// Qt's own order, with its start-up failing nowhere: QT_QPA_PLATFORM's list
// as given; else Wayland in a Wayland session where Qt's Wayland plugin is
// installed, then X11. The first that answers is the one Qt is told to use,
// so that it tries no other on the way and has nothing to complain of; with
// none, one line names why each could not start.
void PickPlatform() {
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  QList<QByteArray> choices;
  std::vector<std::string> failures;
  if (!asked.isEmpty()) {
    for (const QByteArray& choice : asked.split(';'))
      if (!choice.isEmpty()) choices.push_back(choice);
  } else {
    const bool waylandNamed = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool xNamed = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!waylandNamed && !xNamed && qgetenv("XDG_SESSION_TYPE") != "wayland")
      NoDisplay("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (waylandNamed || qgetenv("XDG_SESSION_TYPE") == "wayland") {
      if (PluginInstalled(QLatin1String("wayland")))
        choices.push_back("wayland");
      else
        failures.push_back("cannot open Wayland display " + Quoted(WaylandDisplayName()) +
                           ": Qt's Wayland platform plugin is not installed");
    }
    if (xNamed || choices.empty()) choices.push_back("xcb");
    PreferFramesByTheCompositor(choices);
  }
  // X11 as the only choice is left to Qt's own connection: its failure ends
  // with the same line (StartupMessages), and the display is not opened twice
  // at every start. After other choices failed, the line names them all.
  const bool leftToQt = choices.size() == 1 && failures.empty() && IsXcb(PluginName(choices[0])) &&
                        !qEnvironmentVariableIsEmpty("DISPLAY");
  for (const QByteArray& choice : choices) {
    SetFailureLine(FailureLineOf(PluginName(choice)));
    const std::string why = leftToQt ? std::string() : Unusable(choice);
    if (!why.empty()) {
      failures.push_back(why);
      continue;
    }
    if (choice != asked) qputenv("QT_QPA_PLATFORM", choice);
    SetFailureLine(FailureLineOf(PluginName(choice)));
    return;
  }
  std::string line = failures.empty() ? "cannot open a display: QT_QPA_PLATFORM names no window system" : failures[0];
  for (std::size_t i = 1; i < failures.size(); ++i) line += "; " + failures[i];
  NoDisplay(line);
}

// Qt failed after all: the platform's plugin may be missing, or the X server
// may have turned the client away.
std::string FailureOfQt() {
  const QByteArray choice = qgetenv("QT_QPA_PLATFORM");
  const QByteArray name = PluginName(choice);
  if (!name.isEmpty() && !PluginInstalled(QString::fromLatin1(name))) return NotInstalled(name);
  if (IsXcb(name)) {
    const std::string failure = XConnectionFailure(qgetenv("DISPLAY"));
    if (!failure.empty()) return FailureLine() + ": " + failure;
  }
  return FailureLine();
}

// Qt's platforms say this much of a connection the server or compositor
// broke, and then end the program themselves (the message held, and so
// unseen, or after it at leisure): the one line ends it at once instead.
std::string ConnectionLost(const QString& Message) {
  // The X11 platform says as much of a server gone, and then ends the program by exit().
  if (Message.startsWith(QLatin1String("The X11 connection broke")))
    return "lost display " + Quoted(qgetenv("DISPLAY")) + ": the X server closed the connection";
  if (Message.startsWith(QLatin1String("The Wayland connection broke")))
    return FailureLine() + ": the compositor closed the connection";
  const QLatin1String fatal("The Wayland connection experienced a fatal error: ");
  if (Message.startsWith(fatal)) return FailureLine() + ": " + Message.mid(fatal.size()).toStdString();
  return "";
}

// The longest a start may wait for the window system: a server that accepts
// the connection and never answers would keep Qt waiting for good.
constexpr auto StartAnswerTime = std::chrono::seconds(3);

// Ends the program with the one line if Qt has not started by then.
class TStartWatch {
public:
  TStartWatch()
      : FWatch([this] {
          std::unique_lock<std::mutex> lock(FLock);
          if (!FStarted.wait_for(lock, StartAnswerTime, [this] { return FDone; }))
            NoDisplay(FailureLine() + ": no answer within " + std::to_string(StartAnswerTime.count()) +
                      " seconds");
        }) {}
  ~TStartWatch() {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      FDone = true;
    }
    FStarted.notify_one();
    FWatch.join();
  }

private:
  std::mutex FLock;
  std::condition_variable FStarted;
  bool FDone = false;
  std::thread FWatch;
};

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
// Read by the handler on whichever thread logs, while the main thread sets it.
std::atomic<bool> QuietRuntimeDirectory = false;

// Held until the loop first runs: Qt may notice a connection that broke
// while it started only after its start has returned.
bool Holding = true;  // under HeldMessagesLock

void StartupMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  // Then or later, the one line; Qt's own would be two, or none.
  if (const std::string lost = ConnectionLost(Message); !lost.empty()) NoDisplay(lost);
  {
    const std::lock_guard<std::mutex> lock(HeldMessagesLock);
    if (Holding) {
      if (Type == QtFatalMsg) NoDisplay(FailureOfQt());
      // The runtime directory that is deliberately not made (below).
      if (QuietRuntimeDirectory && Message.startsWith(QLatin1String("QStandardPaths:"))) return;
      HeldMessages.push_back({Type, Context.file ? Context.file : "", Context.function ? Context.function : "",
                              Context.category ? Context.category : "", Context.line, Message});
      return;
    }
  }
  PreviousHandler(Type, Context, Message);
}

void ShowHeldMessages() {
  const std::lock_guard<std::mutex> lock(HeldMessagesLock);
  Holding = false;
  if (IsWayland(PluginName(qgetenv("QT_QPA_PLATFORM"))))
    SetFailureLine("lost Wayland display " + Quoted(WaylandDisplayName()));
  for (const TStartupMessage& message : HeldMessages) {
    const QMessageLogContext context(message.File.empty() ? nullptr : message.File.c_str(), message.Line,
                                     message.Function.empty() ? nullptr : message.Function.c_str(),
                                     message.Category.empty() ? nullptr : message.Category.c_str());
    PreviousHandler(message.Type, context, message.Text);
  }
  HeldMessages.clear();
}

thread_local int EventDepth = 0;

// Counts the events being delivered, so a widget freed inside one waits for its end.
class TToolkitApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    // Whatever reaches our windows while the core defers waits for its turn whole.
    if (TQtEventBridge::Instance().KeptForLater(Receiver, Event)) return true;
    ++EventDepth;
    const bool handled = QApplication::notify(Receiver, Event);
    --EventDepth;
    return handled;
  }
};

bool IsSocket(const QByteArray& Path) {
  struct stat info {};
  return !Path.isEmpty() && stat(Path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

QApplication* CreateToolkitApplication(const char* ProgramPath) {
  // A server that closes the connection at once would end the start by
  // SIGPIPE as libxcb writes its first request, with nothing said.
  struct sigaction ignorePipe {};
  struct sigaction previousPipe {};
  ignorePipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignorePipe, &previousPipe);
  // Whatever waits for the window system, here or in Qt, waits so long only.
  std::optional<TStartWatch> watch(std::in_place);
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
  PreviousHandler = qInstallMessageHandler(StartupMessages);
  TStderrCapture written;
  QApplication* application = new TToolkitApplication(toolkitArgc, toolkitArgv);
  watch.reset();
  sigaction(SIGPIPE, &previousPipe, nullptr);
  // A good start shows what the libraries wrote, after all.
  const std::string text = written.End();
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t put = write(STDERR_FILENO, text.data() + at, text.size() - at);
    if (put <= 0) break;
    at += static_cast<std::size_t>(put);
  }
  QuietRuntimeDirectory = false;
  QMetaObject::invokeMethod(application, ShowHeldMessages, Qt::QueuedConnection);
  return application;
}

bool HandlingToolkitEvent() {
  return EventDepth > 0;
}
