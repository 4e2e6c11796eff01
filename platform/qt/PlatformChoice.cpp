// The choices come from QT_QPA_PLATFORM, else from the session's variables;
// a plugin is looked for where Qt loads it from, and X11 goes first where the
// compositor would leave the frames to Qt (CompositorFrames.cpp). A choice
// given up by an earlier run is taken as tried, in its place.
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/DisplayProbe.h"
#include "platform/qt/StartRecord.h"
#include "platform/qt/StartWatch.h"
#include "platform/qt/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QList>
#include <QPluginLoader>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

}  // namespace

std::string Quoted(const QByteArray& Text) {
  std::string quoted(1, '"');
  quoted.append(Text.constData(), static_cast<std::size_t>(Text.size()));
  quoted += '"';
  return quoted;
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

namespace {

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

}  // namespace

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
    TStartWatch::Instance().Allow(slice, used, GiveUp);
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
