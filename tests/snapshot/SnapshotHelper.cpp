// Starts the tool module in a real process and prints what Home recorded, one
// "Key=Value" line each, for the command-line tests to read.
#include "platform/SysUtils.h"
#include "tools/TEVTools.h"

#include <cstdio>
#include <cstdlib>

namespace {

void PrintList(const char* Key, const TStringList& List) {
  for (const std::string& item : List.Items()) std::printf("%s=%s\n", Key, item.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Without the hand-over the words come from the system's record of the command line.
  if (!std::getenv("SNAPSHOT_HELPER_NO_INIT")) InitCommandLine(argc, argv);
  TEVToolsStartup();
  std::printf("ParamCount=%d\n", ParamCount());
  for (int i = 1; i <= ParamCount(); ++i) std::printf("Word=%s\n", ParamStr(i).c_str());
  std::printf("ExeDir=%s\n", Home->ExeDir.c_str());
  std::printf("CurDir=%s\n", Home->CurDir.c_str());
  std::printf("IniName=%s\n", Home->IniName.c_str());
  PrintList("Param", *Home->Params);
  // Lower-casing in the same process, for the rows that check both ways.
  for (int i = 1; i <= ParamCount(); ++i) std::printf("Lower=%s\n", AnsiLowerCase(ParamStr(i)).c_str());
  PrintList("Dir", *Home->Dirs);
  PrintList("File", *Home->Files);
  TEVToolsShutdown();
  std::printf("Home=%s\n", Home ? "kept" : "freed");
  return 0;
}
