// Starts the tool module in a real process and prints what it recorded, one
// "Key=Value" line each, for the command-line tests to read.
#include "platform/SysUtils.h"
#include "tools/TEVTools.h"

#include <cstdio>

namespace {

void PrintList(const char* Key, const TStringList& List) {
  for (const std::string& item : List.Items()) std::printf("%s=%s\n", Key, item.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  InitCommandLine(argc, argv);
  TEVToolsStartup();
  std::printf("ParamCount=%d\n", ParamCount());
  for (int i = 0; i <= ParamCount(); ++i) std::printf("Word=%s\n", ParamStr(i).c_str());
  std::printf("ExeDir=%s\n", Home->ExeDir.c_str());
  std::printf("IniName=%s\n", Home->IniName.c_str());
  PrintList("Param", *Home->Params);
  // Lower-casing in the same process, for the rows that check both ways.
  for (int i = 1; i <= ParamCount(); ++i) std::printf("Lower=%s\n", AnsiLowerCase(ParamStr(i)).c_str());
  TEVToolsShutdown();
  return 0;
}
