// Start-up of the toolkit: picks the window system Qt is to use, the first
// whose display answers, gives Qt a command line of its own (the real words
// stay with the snapshot), keeps the session manager out and never lets the
// desktop bus be started on the program's behalf. The start waits for the
// displays 3 seconds in all: the probes (DisplayProbe.h), Qt's own start,
// and the first window's showing up to its first drawing. A display that
// fails or stalls in any of them is given up and the next tried; when none
// is left, one line names each display tried and why. Until the start is
// over, what the libraries under Qt write to stderr is held with Qt's own
// messages. The application object counts the events it is delivering
// (HandlingToolkitEvent).
#include "platform/qt/Startup.h"
#include "platform/qt/Backend.h"
#include "platform/qt/DisplayProbe.h"

#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QWindow>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Where stderr really goes while it is captured (TStderrCapture); -1 otherwise.
std::atomic<int> RealStderr = -1;

// Qt's threads may fail beside the main one, and the start's watch beside
// both: the first to end the program does, the others wait for the end.
bool FirstToEnd() {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  return !ending.test_and_set();
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();
}

void PutBackStderr() {
  if (const int real = RealStderr.exchange(-1); real >= 0) dup2(real, STDERR_FILENO);
}

void WriteStderr(const std::string& Text) {
  for (std::size_t at = 0; at < Text.size();) {
    const ssize_t put = write(STDERR_FILENO, Text.data() + at, Text.size() - at);
    if (put <= 0) break;
    at += static_cast<std::size_t>(put);
  }
}

// The core prints the one line and ends the program.
[[noreturn]] void NoDisplay(const std::string& Why) {
  if (!FirstToEnd()) WaitForTheEnd();
  PutBackStderr();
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

// The line a connection lost after the start ends with; the start's own
// failures name the display being tried (TStart). Read from Qt's threads.
std::mutex FailureLineLock;
std::string FailureLineNow = "lost the display";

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
// XDG_RUNTIME_DIR, or is the socket's path.
QByteArray WaylandDisplayName() {
  const QByteArray name = qgetenv("WAYLAND_DISPLAY");
  return name.isEmpty() ? QByteArray("wayland-0") : name;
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
// start, waiting for its display until Deadline; empty when it can. Stuck when
// the X probe's thread still waits. The X11 plugin comes with Qt's own GUI
// library. A connection made already (WAYLAND_SOCKET) serves one client only,
// so it is left to Qt, under the watch.
std::string Unusable(const QByteArray& Choice, Clock::time_point Deadline, bool& Stuck) {
  const QByteArray name = PluginName(Choice);
  if (IsXcb(name)) {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return "cannot open an X display: DISPLAY is not set";
    return XDisplayFailure(display.toStdString(), Deadline, Stuck);
  }
  if (!PluginInstalled(QString::fromLatin1(name))) return NotInstalled(name);
  if (IsWayland(name) && qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
    return WaylandDisplayFailure(WaylandDisplayName().toStdString(), qgetenv("XDG_RUNTIME_DIR").toStdString(),
                                 Deadline);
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

// The longest the start waits for the window systems, all choices together:
// a server that takes the connection and never answers would keep it
// waiting for good.
constexpr auto StartAnswerTime = std::chrono::seconds(3);

// What an earlier run of the program in this process gave up, handed on
// when it ran the program again: the start's waiting time left, in
// microseconds, on the first line; then a line for each choice given up,
// the choice and, after a tab, why.
constexpr char TriedVariable[] = "VESKARI_START_TRIED";

struct TGivenUp {
  QByteArray Choice;
  std::string Why;
};

// The start as far as it has got. Set by the main thread before Qt starts;
// read by whichever thread gives the display up, the watch's maybe while the
// program ends, so it is never destroyed.
struct TStart {
  // The environment as the program got it, for running it again.
  std::vector<std::string> Environment;
  struct sigaction PreviousPipe {};
  Clock::duration WaitLeft = StartAnswerTime;  // when the choice being started began
  std::vector<std::string> Failures;  // all so far, in order, for the one line
  std::vector<TGivenUp> GivenUp;      // the choices among them
  QByteArray Choice;                  // the one being started
  std::string FailureLine;            // its line's part: "cannot open display ..."
  bool MoreChoices = false;           // another after it
  bool Watched = false;               // a display of its own, whose first window is watched
};
TStart& Start = *new TStart;

// The one line: each display tried and why, in order.
std::string AllFailures() {
  std::string line = Start.Failures.empty() ? "cannot open a display: QT_QPA_PLATFORM names no window system"
                                            : Start.Failures[0];
  for (std::size_t i = 1; i < Start.Failures.size(); ++i) line += "; " + Start.Failures[i];
  return line;
}

// The start's own run of the program again, naming what it has given up;
// returns only when the system refuses.
void RunAgain(Clock::duration WaitLeft) {
  std::string tried = std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(WaitLeft).count()) + "\n";
  for (const TGivenUp& given : Start.GivenUp) {
    std::string why = given.Why;
    std::replace_if(why.begin(), why.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
    tried += given.Choice.toStdString() + "\t" + why + "\n";
  }
  std::vector<std::string> environment = Start.Environment;
  environment.push_back(std::string(TriedVariable) + "=" + tried);
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  // The words as the program got them; Qt has a copy of its own.
  QFile commandLine(QStringLiteral("/proc/self/cmdline"));
  if (!commandLine.open(QIODevice::ReadOnly)) return;
  QByteArray words = commandLine.readAll();
  std::vector<char*> argv;
  for (qsizetype at = 0; at < words.size(); at += static_cast<qsizetype>(std::strlen(words.data() + at)) + 1)
    argv.push_back(words.data() + at);
  argv.push_back(nullptr);
  sigaction(SIGPIPE, &Start.PreviousPipe, nullptr);
  execve("/proc/self/exe", argv.data(), envp.data());
}

[[noreturn]] void GiveUp(const std::string& Why);

// Watches the main thread wait for the display being started, step by step,
// within the time the choice was given: the display is given up when a step
// outlasts what is left of it. Made once, never destroyed: its thread may
// still wait when the program ends.
class TStartWatch {
public:
  static TStartWatch& Instance() {
    static auto* const watch = new TStartWatch;
    return *watch;
  }
  // The choice being started may wait Slice in all; its probe took Used.
  void Allow(Clock::duration Slice, Clock::duration Used) {
    const std::lock_guard<std::mutex> lock(FLock);
    FSlice = Slice;
    FUsed = Used;
  }
  // A step begins whose waiting What names ("while ...").
  void Begin(std::string What) {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      FWhat = std::move(What);
      FStepStart = Clock::now();
      FWatching = true;
      ++FStep;
      if (!FThread) {
        FThread = true;
        std::thread([this] { Run(); }).detach();
      }
    }
    FChanged.notify_one();
  }
  // The step goes on, waiting for something else.
  void Rename(std::string What) {
    const std::lock_guard<std::mutex> lock(FLock);
    FWhat = std::move(What);
  }
  void End() {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      if (!FWatching) return;
      FUsed += Clock::now() - FStepStart;
      FWatching = false;
    }
    FChanged.notify_one();
  }
  // The choice's waiting so far, the step under way included.
  Clock::duration Waited() {
    const std::lock_guard<std::mutex> lock(FLock);
    return FUsed + (FWatching ? Clock::now() - FStepStart : Clock::duration::zero());
  }
  // When the choice's time is up.
  Clock::time_point Deadline() {
    const std::lock_guard<std::mutex> lock(FLock);
    return (FWatching ? FStepStart : Clock::now()) + (FSlice - FUsed);
  }

private:
  TStartWatch() = default;
  void Run() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      FChanged.wait(lock, [this] { return FWatching; });
      const unsigned step = FStep;
      const Clock::time_point deadline = FStepStart + (FSlice - FUsed);
      if (FChanged.wait_until(lock, deadline, [&] { return !FWatching || FStep != step; })) continue;
      const std::string why = NoAnswerWithin(FSlice) + " " + FWhat;
      lock.unlock();
      GiveUp(why);
    }
  }
  std::mutex FLock;
  std::condition_variable FChanged;
  Clock::duration FSlice = StartAnswerTime;
  Clock::duration FUsed{};
  Clock::time_point FStepStart;
  std::string FWhat;
  bool FWatching = false;
  unsigned FStep = 0;
  bool FThread = false;
};

// The display being started failed after its probe answered, for Why: Qt
// cannot be started twice in one process, so the next choice is tried by
// running the program again; with none left, the one line ends it.
[[noreturn]] void GiveUp(const std::string& Why) {
  if (!FirstToEnd()) WaitForTheEnd();
  PutBackStderr();
  const std::string failure = Start.FailureLine + ": " + Why;
  Start.Failures.push_back(failure);
  if (Start.MoreChoices) {
    Start.GivenUp.push_back({Start.Choice, failure});
    RunAgain(std::max(Clock::duration::zero(), Start.WaitLeft - TStartWatch::Instance().Waited()));
  }
  PlatformFailure(AllFailures());
}

// What an earlier run gave up (TriedVariable), taken out of the environment.
std::vector<TGivenUp> TakeGivenUp() {
  std::vector<TGivenUp> givenUp;
  const QByteArray tried = qgetenv(TriedVariable);
  if (tried.isNull()) return givenUp;
  qunsetenv(TriedVariable);
  const QList<QByteArray> lines = tried.split('\n');
  bool valid = false;
  const qlonglong left = lines[0].toLongLong(&valid);
  if (valid)
    Start.WaitLeft = std::clamp<Clock::duration>(std::chrono::microseconds(left), Clock::duration::zero(),
                                                 StartAnswerTime);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype tab = lines[i].indexOf('\t');
    if (tab > 0) givenUp.push_back({lines[i].left(tab), lines[i].mid(tab + 1).toStdString()});
  }
  return givenUp;
}

// Qt's own order, with its start-up failing nowhere: QT_QPA_PLATFORM's list
// as given; else Wayland in a Wayland session where Qt's Wayland plugin is
// installed, then X11. Each is probed in turn, within an even part of the
// start's time left, and the first that answers is the one Qt is told to
// use, so that it tries no other on the way and has nothing to complain of;
// with none, one line names why each could not start.
void PickPlatform() {
  const std::vector<TGivenUp> givenUp = TakeGivenUp();
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  QList<QByteArray> choices;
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
        Start.Failures.push_back("cannot open Wayland display " + Quoted(WaylandDisplayName()) +
                                 ": Qt's Wayland platform plugin is not installed");
    }
    if (xNamed || choices.empty()) choices.push_back("xcb");
    PreferFramesByTheCompositor(choices);
  }
  for (qsizetype i = 0; i < choices.size(); ++i) {
    const QByteArray& choice = choices[i];
    // Given up by an earlier run: tried already, in this order.
    if (const auto at = static_cast<std::size_t>(i); at < givenUp.size() && givenUp[at].Choice == choice) {
      Start.Failures.push_back(givenUp[at].Why);
      Start.GivenUp.push_back(givenUp[at]);
      continue;
    }
    const Clock::duration slice = Start.WaitLeft / (choices.size() - i);
    const Clock::time_point started = Clock::now();
    bool stuck = false;
    const std::string why = Unusable(choice, started + slice, stuck);
    const Clock::duration used = Clock::now() - started;
    if (!why.empty()) {
      Start.Failures.push_back(why);
      Start.GivenUp.push_back({choice, why});
      Start.WaitLeft = std::max(Clock::duration::zero(), Start.WaitLeft - used);
      // The next goes without a thread left waiting inside libxcb.
      if (stuck && i + 1 < choices.size()) RunAgain(Start.WaitLeft);
      continue;
    }
    const QByteArray name = PluginName(choice);
    Start.Choice = choice;
    Start.FailureLine = FailureLineOf(name);
    Start.MoreChoices = i + 1 < choices.size();
    Start.Watched = IsXcb(name) || IsWayland(name);
    TStartWatch::Instance().Allow(slice, used);
    if (choice != asked) qputenv("QT_QPA_PLATFORM", choice);
    return;
  }
  NoDisplay(AllFailures());
}

// Why Qt failed after all: the platform's plugin may be missing, or the X
// server may have turned the client away.
std::string FailureOfQt() {
  const QByteArray name = PluginName(Start.Choice);
  if (!name.isEmpty() && !PluginInstalled(QString::fromLatin1(name)))
    return "no Qt platform plugin of that name is installed";
  if (IsXcb(name)) {
    bool stuck = false;
    const std::string failure =
        XDisplayFailure(qgetenv("DISPLAY").toStdString(), TStartWatch::Instance().Deadline(), stuck);
    if (const std::size_t colon = failure.find("\": "); colon != std::string::npos) return failure.substr(colon + 3);
  }
  return "the window system could not be started";
}

// Qt's platforms say this much of a connection the server or compositor
// broke, and then end the program themselves (the message held, and so
// unseen, or after it at leisure): the start gives the display up instead,
// and later the one line ends it at once.
std::string ConnectionLost(const QString& Message) {
  // The X11 platform says as much of a server gone, and then ends the program by exit().
  if (Message.startsWith(QLatin1String("The X11 connection broke"))) return "the X server closed the connection";
  if (Message.startsWith(QLatin1String("The Wayland connection broke"))) return "the compositor closed the connection";
  const QLatin1String fatal("The Wayland connection experienced a fatal error: ");
  if (Message.startsWith(fatal)) return Message.mid(fatal.size()).toStdString();
  return "";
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
std::string HeldStderr;        // what the libraries wrote meanwhile
std::mutex HeldMessagesLock;  // Qt may log from its own threads
// Read by the handler on whichever thread logs, while the main thread sets it.
std::atomic<bool> QuietRuntimeDirectory = false;

// Held until the start is over: Qt may notice a connection that broke
// while it started only after its start has returned.
bool Holding = true;  // under HeldMessagesLock
// The start is over: the display is the program's, and a connection lost
// from now on ends it at once.
std::atomic<bool> StartOver = false;

void StartupMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  // Then or later, the one line; Qt's own would be two, or none.
  if (const std::string lost = ConnectionLost(Message); !lost.empty()) {
    if (!StartOver) GiveUp(lost);
    NoDisplay(FailureLine() + ": " + lost);
  }
  {
    const std::lock_guard<std::mutex> lock(HeldMessagesLock);
    if (Holding) {
      if (Type == QtFatalMsg) GiveUp(FailureOfQt());
      // The runtime directory that is deliberately not made (below).
      if (QuietRuntimeDirectory && Message.startsWith(QLatin1String("QStandardPaths:"))) return;
      HeldMessages.push_back({Type, Context.file ? Context.file : "", Context.function ? Context.function : "",
                              Context.category ? Context.category : "", Context.line, Message});
      return;
    }
  }
  PreviousHandler(Type, Context, Message);
}

// The start is over: what the libraries wrote and Qt said comes out now.
void ShowHeldMessages() {
  const std::lock_guard<std::mutex> lock(HeldMessagesLock);
  if (!Holding) return;
  Holding = false;
  StartOver = true;
  sigaction(SIGPIPE, &Start.PreviousPipe, nullptr);
  const QByteArray name = PluginName(qgetenv("QT_QPA_PLATFORM"));
  if (IsXcb(name)) SetFailureLine("lost display " + Quoted(qgetenv("DISPLAY")));
  if (IsWayland(name)) SetFailureLine("lost Wayland display " + Quoted(WaylandDisplayName()));
  WriteStderr(HeldStderr);
  HeldStderr.clear();
  for (const TStartupMessage& message : HeldMessages) {
    const QMessageLogContext context(message.File.empty() ? nullptr : message.File.c_str(), message.Line,
                                     message.Function.empty() ? nullptr : message.Function.c_str(),
                                     message.Category.empty() ? nullptr : message.Category.c_str());
    PreviousHandler(message.Type, context, message.Text);
  }
  HeldMessages.clear();
}

void KeepStderr(const std::string& Text) {
  const std::lock_guard<std::mutex> lock(HeldMessagesLock);
  HeldStderr += Text;
}

// The first window's showing, up to its first drawing: the start's last
// step, on a display of the program's own.
enum class TShowing { NotYet, Opening, Drawing, Drawn };
// Set on the main thread; read by notify() on whichever thread delivers.
std::atomic<TShowing> Showing = TShowing::NotYet;
TStderrCapture* ShowingCapture = nullptr;

void FirstDrawingDone() {
  TStartWatch::Instance().End();
  if (ShowingCapture) KeepStderr(ShowingCapture->End());
  delete ShowingCapture;
  ShowingCapture = nullptr;
  ShowHeldMessages();
}

// The loop runs for the first time. Without a window being shown, the start
// is over; with one, it is once the window is drawn.
void LoopRuns() {
  if (Showing == TShowing::NotYet) ShowHeldMessages();
}

thread_local int EventDepth = 0;

// Counts the events being delivered, so a widget freed inside one waits for
// its end; and sees the first window exposed and drawn.
class TToolkitApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    if (const TShowing showing = Showing.load(std::memory_order_relaxed);
        showing == TShowing::Opening || showing == TShowing::Drawing) {
      if (Event->type() == QEvent::Expose && Receiver->isWindowType() && showing == TShowing::Opening) {
        Showing = TShowing::Drawing;
        TStartWatch::Instance().Rename("while the window was first drawn");
      }
      // Drawn and handed to the display once the event that drew it has returned.
      if (Event->type() == QEvent::Paint && Receiver->isWidgetType()) {
        Showing = TShowing::Drawn;
        QMetaObject::invokeMethod(this, FirstDrawingDone, Qt::QueuedConnection);
      }
    }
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
  PreviousHandler = qInstallMessageHandler(StartupMessages);
  QApplication* application = nullptr;
  {
    TStderrCapture written;
    TStartWatch::Instance().Begin("while the toolkit started");
    application = new TToolkitApplication(toolkitArgc, toolkitArgv);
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

void ToolkitWindowShowing() {
  if (!Start.Watched || Showing != TShowing::NotYet || StartOver) return;
  Showing = TShowing::Opening;
  ShowingCapture = new TStderrCapture;
  TStartWatch::Instance().Begin("while the window opened");
}

bool HandlingToolkitEvent() {
  return EventDepth > 0;
}
