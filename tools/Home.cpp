#include "tools/Home.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <string_view>

THome* Home = nullptr;

namespace {

constexpr int RecordedParams = 9;
bool IsDotEntry(std::string_view Name) {
  return Name == "." || Name == "..";
}

}  // namespace

std::string ExeDirectory() {
  return ExtractFileDir(ParamStr(0));
}

THome::THome() {
  ExeDir = ExeDirectory();
  CurDir = GetCurrentDir();
  Params = std::make_unique<TStringList>();
  const std::string exePath = ParamStr(0);
  const int count = std::min(ParamCount(), RecordedParams);
  Params->Add(AnsiUpperCase(exePath));
  for (int i = 1; i <= count; ++i) Params->Add(AnsiUpperCase(ParamStr(i)));
  IniName = ChangeFileExt(exePath, ".INI");
  FileMask = "*.*";
  Dirs = std::make_unique<TStringList>();
  Files = std::make_unique<TStringList>();
  ScanCurDir();
  SetFileMask("*.*");
  OSVersion.dwOSVersionInfoSize = sizeof(OSVersion);
  GetVersionExA(&OSVersion);
  IsNT = OSVersion.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

THome::~THome() {
  Params.reset();
  Dirs.reset();
  Files.reset();
}

// Dirs takes the entries whose word is exactly a directory's. The listing's
// types rule out every other kind without asking the system, so only the
// directories themselves are looked up (is one read-only, say).
void THome::ScanCurDir() {
  // A current directory the system could not give must not turn into "/".
  if (CurDir.empty()) return;
  ListDirectory(CurDir, [this](const TDirEntry& entry) {
    // By name, not by position: not every file system returns the dots first.
    if (IsDotEntry(entry.Name())) return;
    if (entry.KnownAttr() == faDirectory && entry.Attr() == faDirectory) Dirs->Add(entry.Name());
  });
}

void THome::SetFileMask(const std::string& Mask) {
  FileMask = Mask;
  Files->Clear();
  if (CurDir.empty()) return;
  TSearchRec search;
  if (FindFirst(CurDir + PathDelim + Mask, faArchive, search) == 0) {
    do Files->Add(search.Name);
    while (FindNext(search) == 0);
  }
  FindClose(search);
}
