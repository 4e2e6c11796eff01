// platform/win32rt/: the run-time routines over the Win32 API, as
// platform/posix/ holds the POSIX ones: platform/SysUtils.h here, the host
// names of platform/Idna.h in Idna.cpp, and the one UTF-8 <-> UTF-16
// conversion (WideText.h) that the Win32 back end uses too. Nothing here makes
// a window. The program's text is UTF-8; it becomes UTF-16 only at the
// wide-character calls (GetModuleFileNameW, GetCommandLineW, CharUpperBuffW,
// the file calls) and their answers are turned back at once.
#include "platform/SysUtils.h"
#include "platform/core/CommandLine.h"
#include "platform/win32rt/WideText.h"

#include <windows.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The command line's words by the run-time's rules: blanks and control
// characters separate words, double quotes group them into a word and are
// removed, and an unclosed quote runs to the end. A pair of quotes with nothing
// between gives an empty word, which the core does not count.
std::vector<std::string> SplitCommandLine(std::wstring_view Line) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  const auto separates = [](wchar_t c) { return c <= L' '; };
  while (pos < Line.size()) {
    if (separates(Line[pos])) {
      ++pos;
      continue;
    }
    std::wstring word;
    bool quoted = false;
    for (; pos < Line.size() && (quoted || !separates(Line[pos])); ++pos) {
      if (Line[pos] == L'"') quoted = !quoted;
      else word.push_back(Line[pos]);
    }
    words.push_back(Utf8Of(word));
  }
  return words;
}

}  // namespace

// The words after the program name, which is the line's first word by the same
// rules, even an empty one, as the system's own parsers take it.
std::vector<std::string> SystemCommandWords() {
  const wchar_t* line = GetCommandLineW();
  std::vector<std::string> words = SplitCommandLine(line ? std::wstring_view(line) : std::wstring_view());
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    // A result that fills the buffer may have been cut short.
    if (length < path.size()) return Utf8Of(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

namespace {

bool IsDelimiter(char C) {
  return C != '\0' && std::strchr(PathDelimiters, C) != nullptr;
}

}  // namespace

struct TFindState {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  // The entry the system gave last and the caller has not seen yet.
  WIN32_FIND_DATAW Data{};
  bool Pending = false;

  ~TFindState() {
    if (Handle != INVALID_HANDLE_VALUE) ::FindClose(Handle);
  }
};

void TFindStateCloser::operator()(TFindState* State) const {
  delete State;
}

void InitCommandLine(int, char**) {
  SetCommandWords(SystemCommandWords());
}

namespace {

// Maps the whole characters of S through the system's CharUpperBuffW or
// CharLowerBuffW, a run at a time; bytes that start no character pass.
std::string MapCase(const std::string& S, DWORD(WINAPI* Map)(LPWSTR, DWORD)) {
  const std::string_view text(S);
  std::string result;
  result.reserve(S.size());
  std::size_t runStart = 0, pos = 0;
  const auto flush = [&] {
    if (pos == runStart) return;
    std::wstring run = WideOf(text.substr(runStart, pos - runStart));
    Map(run.data(), static_cast<DWORD>(run.size()));
    result += Utf8Of(run);
  };
  while (pos < text.size()) {
    const std::size_t length = Utf8CharLength(text.substr(pos));
    if (length != 0) {
      pos += length;
      continue;
    }
    flush();
    result += text[pos++];
    runStart = pos;
  }
  flush();
  return result;
}

}  // namespace

std::string AnsiUpperCase(const std::string& S) {
  return MapCase(S, CharUpperBuffW);
}

std::string AnsiLowerCase(const std::string& S) {
  return MapCase(S, CharLowerBuffW);
}

std::size_t CharLength(const std::string& S, std::size_t Index) {
  if (Index >= S.size()) return 0;
  const std::size_t length = Utf8CharLength(std::string_view(S).substr(Index));
  return length == 0 ? 1 : length;
}

std::string GetCurrentDir() {
  std::wstring dir(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(dir.size()), dir.data());
    if (length == 0) return "";
    // Too small a buffer gives the size needed, its zero included.
    if (length < dir.size()) return Utf8Of(std::wstring_view(dir.data(), length));
    dir.resize(length);
  }
}

int FindFirst(const std::string& Path, int Attr, TSearchRec& F) {
  F.FindHandle.reset();
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  std::unique_ptr<TFindState, TFindStateCloser> state(new TFindState);
  state->Handle = FindFirstFileW(WideOf(Path).c_str(), &state->Data);
  if (state->Handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  state->Pending = true;
  F.FindHandle = std::move(state);
  const int result = FindNext(F);
  if (result != 0) FindClose(F);
  return result;
}

int FindNext(TSearchRec& F) {
  TFindState* state = F.FindHandle.get();
  if (!state) return ERROR_INVALID_HANDLE;
  for (;;) {
    if (!state->Pending && !FindNextFileW(state->Handle, &state->Data)) return static_cast<int>(GetLastError());
    state->Pending = false;
    const int attr = static_cast<int>(state->Data.dwFileAttributes);
    if (attr & F.ExcludeAttr) continue;
    F.Name = Utf8Of(state->Data.cFileName);
    F.Attr = attr;
    return 0;
  }
}

void FindClose(TSearchRec& F) {
  F.FindHandle.reset();
}

void ListDirectory(const std::string& Dir, const std::function<void(const TDirEntry&)>& Visit) {
  // As opendir(""): no directory, not the drive's root.
  if (Dir.empty()) return;
  // "C:\" and "C:" need no "\" before the mask; "C:" with one would be another directory.
  // "*.*", as SetFileMask's first mask: the system matches every name with it, dot or none.
  const bool delimited = IsDelimiter(Dir.back()) || Dir.back() == '/';
  TFindState listing;
  listing.Handle = FindFirstFileW(WideOf(Dir + (delimited ? "*.*" : "\\*.*")).c_str(), &listing.Data);
  if (listing.Handle == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Utf8Of(listing.Data.cFileName);
    Visit(TDirEntry(name.c_str(), static_cast<int>(listing.Data.dwFileAttributes)));
  } while (FindNextFileW(listing.Handle, &listing.Data));
}
