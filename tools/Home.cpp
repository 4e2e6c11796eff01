#include "tools/Home.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <string_view>

THome* Home = nullptr;

namespace {

constexpr int RecordedParams = 9;
// What SetFileMask's archive-only filter passes over.
constexpr int NotAFile = faHidden | faSysFile | faVolumeID | faDirectory;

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
  OSVersion.dwOSVersionInfoSize = sizeof(OSVersion);
  GetVersionExA(&OSVersion);
  IsNT = OSVersion.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

THome::~THome() {
  Params.reset();
  Dirs.reset();
  Files.reset();
}

// One listing serves both lists: Dirs takes the entries that are exactly a
// directory, and Files what SetFileMask("*.*") would take, for its filter
// passes exactly the entries with none of the NotAFile bits. The listing's
// types decide most entries; only a directory (is it read-only?) and a link
// (what is its target?) need the system asked, which keeps start-up in a
// large directory to about one pass over its names.
void THome::ScanCurDir() {
  FileMask = "*.*";
  Files->Clear();
  // A current directory the system could not give must not turn into "/".
  if (CurDir.empty()) return;
  ListDirectory(CurDir, [this](const TDirEntry& entry) {
    // By name, not by position: not every file system returns the dots first.
    if (IsDotEntry(entry.Name())) return;
    const int known = entry.KnownAttr();
    if (known == faDirectory && entry.Attr() == faDirectory) Dirs->Add(entry.Name());
    // Beyond the read-only bit, which no filter looks at, only a link's word is incomplete.
    const int attr = known & faSymLink ? entry.Attr() : known;
    if ((attr & NotAFile) == 0) Files->Add(entry.Name());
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
