// The run-time library's system routines: the command line, upper-casing,
// file names, the current directory and the directory search. All text inside
// the program is UTF-8, on both systems, whatever the user's locale; on
// Windows it becomes the system's wide characters only at the calls. Nothing
// here depends on a toolkit. POSIX: platform/posix/SysUtils.cpp; Windows:
// platform/win32rt/SysUtils.cpp; the file-name rules and the command line's
// words: platform/core/.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Records the words after the program name. An empty word counts as no word.
// Until this is called the words are read from the system's record of the
// command line, so nothing is lost if the entry point never hands them over.
// On Windows the system's record is the only source: GetCommandLineW, split at
// blanks and control characters, double quotes grouping blanks and removed;
// the words the C run-time made follow other rules and a code page, so they
// are not taken.
void InitCommandLine(int argc, char** argv);
// The number of words after the program name.
int ParamCount();
// Word Index; 0 is the running executable's full path as the system reports it.
// Out of range gives "".
std::string ParamStr(int Index);

// Upper-cases character by character, so the number of characters is kept,
// by Unicode's simple case mapping whatever the user's locale, as Windows'
// CharUpperBuffW, which upper-cases there, does not follow the user's settings
// either. As there, the dotless i (U+0131) stays as it is; README lists what
// else the two systems map otherwise. Bytes that are no UTF-8 character pass
// unchanged.
std::string AnsiUpperCase(const std::string& S);
// The same for lower case (CharLowerBuffW); the dotted capital I (U+0130)
// stays as it is.
std::string AnsiLowerCase(const std::string& S);
// The bytes of the UTF-8 character that starts at Index; 1 for a byte that
// starts no well-formed character, 0 past the end.
std::size_t CharLength(const std::string& S, std::size_t Index);

#ifdef _WIN32
constexpr char PathDelim = '\\';
// The characters a file's own name follows: the path delimiter, and on
// Windows a drive's ":".
constexpr const char* PathDelimiters = "\\:";
#else
constexpr char PathDelim = '/';
constexpr const char* PathDelimiters = "/";
#endif

// The part up to the last of PathDelimiters, "" when there is none. A final
// PathDelim goes unless it is the first character or follows a delimiter, so
// "/", "\", "C:\" and "\\" keep theirs; a drive's ":" stays.
std::string ExtractFileDir(const std::string& FileName);
// Replaces from the last "." after the last of PathDelimiters; appends when
// there is none.
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);
// "" when the system cannot give it (the directory was removed, say).
std::string GetCurrentDir();

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;
constexpr int faSymLink = 0x400;

struct TFindState;
struct TFindStateCloser {
  void operator()(TFindState* State) const;
};

// The attribute word of an entry found, read and assigned as an int. Where
// the listing told the search all it needed to decide, the rest of the word
// (the read-only bit, say) is asked of the system only if the word is read:
// in a large directory that question costs more than the listing. A copy
// holds the full word.
class TSearchAttr {
public:
  TSearchAttr(int Value = 0) : FValue(Value) {}
  TSearchAttr(const TSearchAttr& Other) : FValue(Other) {}
  TSearchAttr& operator=(const TSearchAttr& Other) {
    const int value = Other;
    FValue = value;
    FResolve = nullptr;
    return *this;
  }
  operator int() const {
    if (FResolve) {
      FValue = FResolve(FState, FValue);
      FResolve = nullptr;
    }
    return FValue;
  }
  // For the platform's search: the word as far as known, and how the open
  // search completes it from that.
  void SetPending(int Known, int (*Resolve)(const TFindState*, int), const TFindState* State) {
    FValue = Known;
    FResolve = Resolve;
    FState = State;
  }

private:
  mutable int FValue;
  mutable int (*FResolve)(const TFindState*, int) = nullptr;
  const TFindState* FState = nullptr;
};

struct TSearchRec {
  std::string Name;
  TSearchAttr Attr;
  // Hidden, system, volume and directory bits the caller's filter did not name.
  int ExcludeAttr = 0;
  // The open search; released by FindClose, or with the record.
  std::unique_ptr<TFindState, TFindStateCloser> FindHandle;
};

// Path is a directory followed by the delimiter and a mask ("*" any run, "?"
// one UTF-8 character, "*.*" every name; case-sensitive on POSIX, the system's
// own matching on Windows). An entry carrying hidden, system, volume or directory
// bits that Attr does not name is passed over; the others come with their full
// attribute word, in the system's order.
// 0 when an entry was found, else the system's error number (none left: ENOENT
// on POSIX, ERROR_NO_MORE_FILES or, for no match at all, ERROR_FILE_NOT_FOUND
// on Windows).
int FindFirst(const std::string& Path, int Attr, TSearchRec& F);
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// One entry of a directory being listed; valid only while it is visited.
class TDirEntry {
public:
  const char* Name() const { return FName; }
  // The attribute word as far as the listing tells it without asking the
  // system: all but the read-only bit, and for a symbolic link faSymLink (and
  // hidden) without its target's bits.
  int KnownAttr() const { return FKnown; }
  // The full word, as FindFirst gives it; asks the system the first time.
  // What the listing told if the entry has gone meanwhile.
  int Attr() const;

  // How the system's listing completes the word of Entry when it is read.
  using TCompleteAttr = int (*)(const TDirEntry& Entry, const void* Listing);
  // For the system's listing: Complete is nullptr when Known is the whole word.
  TDirEntry(const char* Name, int Known, TCompleteAttr Complete = nullptr, const void* Listing = nullptr)
      : FName(Name), FKnown(Known), FComplete(Complete), FListing(Listing) {}

private:
  const char* FName;
  int FKnown;
  TCompleteAttr FComplete;
  const void* FListing;
  mutable std::optional<int> FAttr;
};

// Visits every entry of Dir, "." and ".." included, in the system's order.
// For callers that decide on most entries from KnownAttr: in a large
// directory, asking the system about each entry costs more than listing it.
void ListDirectory(const std::string& Dir, const std::function<void(const TDirEntry&)>& Visit);
