// Qt's message handler while the start holds its messages, and after, when it
// passes them on to Qt's own. Qt may log from its own threads, so the held
// messages are under a lock; a fatal message while holding, or a connection
// lost before the start is over, gives the display up (StartRecord.h).
#include "platform/qt/StartupMessages.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/StartRecord.h"
#include "platform/qt/StderrCapture.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <signal.h>

#include <mutex>
#include <vector>

std::atomic<bool> QuietRuntimeDirectory = false;
std::atomic<bool> StartOver = false;

namespace {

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

// Held until the start is over: Qt may notice a connection that broke
// while it started only after its start has returned.
bool Holding = true;  // under HeldMessagesLock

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
      // The runtime directory that is deliberately not made (Startup.cpp).
      if (QuietRuntimeDirectory && Message.startsWith(QLatin1String("QStandardPaths:"))) return;
      HeldMessages.push_back({Type, Context.file ? Context.file : "", Context.function ? Context.function : "",
                              Context.category ? Context.category : "", Context.line, Message});
      return;
    }
  }
  PreviousHandler(Type, Context, Message);
}

}  // namespace

void HoldStartupMessages() {
  PreviousHandler = qInstallMessageHandler(StartupMessages);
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
