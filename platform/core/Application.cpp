// The platform's start-up and shutdown, the same on every system: the command
// line first, then the window system, the application and the screen.
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/core/RawEvents.h"
#include "platform/core/BlockingCall.h"
#include "platform/core/ControlState.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string ProgramName;

// The name the program's messages go by: its file name, on Windows without
// the ".exe".
std::string ProgramNameOf(const std::string& Path) {
  std::string name = Path.substr(Path.find_last_of(PathDelimiters) + 1);
  return PathDelim == '\\' ? ChangeFileExt(name, "") : name;
}

}  // namespace

void PlatformFailure(const std::string& Why) {
  // One write of the whole line, by no formatting routine: on Windows the C
  // run-time's printf family costs the program 25 KB.
  const std::string line = (ProgramName.empty() ? "veskari" : ProgramName) + ": " + Why + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // Nothing half started is to be torn down: the toolkit may be inside its own start.
  std::_Exit(1);
}

void PlatformStartup(int& argc, char** argv) {
  // The words as given, before the window system takes its own options out of them.
  InitCommandLine(argc, argv);
  const char* path = argc > 0 ? argv[0] : nullptr;
  if (path) ProgramName = ProgramNameOf(path);
  std::string failure;
  if (!Native::Startup(path, failure)) PlatformFailure(failure);
  NoteUserInterfaceThread();
  Application = new TApplication;
  Screen = new TScreen;
}

void PlatformShutdown() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  Native::Shutdown();
}
