// The run again: execve of /proc/self/exe with the words and the environment
// the program got, plus TriedVariable; the process stays the same, PID and
// all, and the next run takes the record back out (TakeGivenUp) before its
// own choice. The first thread to end the start does; any other waits for
// the end.
#include "platform/qt/StartRecord.h"
#include "platform/qt/StderrCapture.h"

#include "platform/core/RawEvents.h"

#include <QFile>
#include <QList>
#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Qt's threads may fail beside the main one, and the start's watch beside
// both: the first to end the program does, the others wait for the end.
bool FirstToEnd() {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  return !ending.test_and_set();
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();
}

}  // namespace

TStart& Start = *new TStart;

// The core prints the one line and ends the program.
[[noreturn]] void NoDisplay(const std::string& Why) {
  if (!FirstToEnd()) WaitForTheEnd();
  PutBackStderr();
  PlatformFailure(Why);
}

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
