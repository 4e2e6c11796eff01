#include "platform/SysUtils.h"
#include "platform/common/CommandLine.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

// The words as the kernel keeps them: each ended by a NUL, the program name first.
std::vector<std::string> SystemCommandWords() {
  std::vector<std::string> words;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string word;
  bool programName = true;
  while (std::getline(cmdline, word, '\0')) {
    if (!programName) words.push_back(word);
    programName = false;
  }
  return words;
}

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return "";
    // A result that fills the buffer may have been cut short.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

namespace {

// The user's character classes from the environment, never failing: "C" when
// the environment names a locale the system does not have.
locale_t NewUserCType() {
  locale_t ctype = newlocale(LC_CTYPE_MASK, "", locale_t{});
  return ctype ? ctype : newlocale(LC_CTYPE_MASK, "C", locale_t{});
}

// Makes Locale this thread's for the multibyte and wide-character calls.
class TLocaleScope {
public:
  explicit TLocaleScope(locale_t Locale) : FSaved(Locale ? uselocale(Locale) : locale_t{}) {}
  ~TLocaleScope() {
    if (FSaved) uselocale(FSaved);
  }
  TLocaleScope(const TLocaleScope&) = delete;
  TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
  locale_t FSaved;
};

class TUserCType {
public:
  TUserCType() : FLocale(NewUserCType()), FScope(FLocale) {}
  ~TUserCType() {
    FScope.reset();
    if (FLocale) freelocale(FLocale);
  }
  TUserCType(const TUserCType&) = delete;
  TUserCType& operator=(const TUserCType&) = delete;

private:
  locale_t FLocale;
  std::optional<TLocaleScope> FScope;
};

constexpr std::size_t NoCharacter = static_cast<std::size_t>(-1);
constexpr std::size_t CutCharacter = static_cast<std::size_t>(-2);

// The characters of S under the thread's locale; a byte that starts no
// character stands for itself, outside the range of real characters.
std::wstring Characters(std::string_view S) {
  std::wstring result;
  result.reserve(S.size());
  std::mbstate_t state{};
  std::size_t pos = 0;
  while (pos < S.size()) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, S.data() + pos, S.size() - pos, &state);
    if (length == NoCharacter || length == CutCharacter) {
      result.push_back(static_cast<wchar_t>(0x110000 + static_cast<unsigned char>(S[pos])));
      state = std::mbstate_t{};
      ++pos;
      continue;
    }
    result.push_back(character);
    pos += length == 0 ? 1 : length;
  }
  return result;
}

bool MatchesMask(std::wstring_view Name, std::wstring_view Mask) {
  constexpr std::size_t none = std::wstring_view::npos;
  std::size_t n = 0, m = 0, starMask = none, starName = 0;
  while (n < Name.size()) {
    if (m < Mask.size() && Mask[m] == L'*') {
      starMask = m++;
      starName = n;
    } else if (m < Mask.size() && (Mask[m] == L'?' || Mask[m] == Name[n])) {
      ++n;
      ++m;
    } else if (starMask != none) {
      // Let the last "*" take one more character and try again from there.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < Mask.size() && Mask[m] == L'*') ++m;
  return m == Mask.size();
}

bool MatchesEveryName(std::string_view Mask) {
  return Mask == "*.*" || (!Mask.empty() && Mask.find_first_not_of('*') == std::string_view::npos);
}

int ModeAttr(mode_t Mode) {
  int attr = S_ISDIR(Mode) ? faDirectory : S_ISREG(Mode) ? faArchive : faSysFile;
  if (!(Mode & S_IWUSR)) attr |= faReadOnly;
  return attr;
}

// What the entry's type alone tells; a link's other bits wait for its target.
int TypeAttr(unsigned char Type) {
  switch (Type) {
    case DT_DIR: return faDirectory;
    case DT_REG: return faArchive;
    case DT_LNK: return faSymLink;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK: return faSysFile;
    default: return 0;
  }
}

bool IsHiddenName(const char* Name) {
  return Name[0] == '.' && !(Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0'));
}

// The entry's full attribute word but for the hidden bit, or nothing when it
// has gone meanwhile.
std::optional<int> EntryAttr(int DirFd, const char* Name, unsigned char Type) {
  struct stat info {};
  const bool link = Type == DT_LNK;
  if (!link) {
    if (fstatat(DirFd, Name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISLNK(info.st_mode)) return ModeAttr(info.st_mode);
  }
  if (fstatat(DirFd, Name, &info, 0) == 0) return faSymLink | ModeAttr(info.st_mode);
  // A link whose target is missing has no other bits to lend.
  if (link && fstatat(DirFd, Name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return faSymLink;
}

}  // namespace

struct TFindState {
  DIR* Dir = nullptr;
  bool MatchAll = false;
  std::wstring Mask;
  locale_t CType = locale_t{};
  // The entry last found, while its attribute word waits to be read.
  const char* Name = nullptr;
  unsigned char Type = DT_UNKNOWN;

  ~TFindState() {
    if (Dir) closedir(Dir);
    if (CType) freelocale(CType);
  }
};

void TFindStateCloser::operator()(TFindState* State) const {
  delete State;
}

namespace {

// Completes the word of the entry last found; what the listing told if the
// entry has gone meanwhile.
int ResolveFoundAttr(const TFindState* State, int Known) {
  const std::optional<int> attr = EntryAttr(dirfd(State->Dir), State->Name, State->Type);
  return attr ? *attr | (Known & faHidden) : Known;
}

// Where the search decides by kinds the listing cannot tell (a link's target,
// an entry without a type), it must ask before it keeps the entry.
bool DecisionNeedsTheSystem(unsigned char Type, int ExcludeAttr) {
  return (Type == DT_LNK || TypeAttr(Type) == 0) && (ExcludeAttr & (faSysFile | faDirectory)) != 0;
}

}  // namespace

void InitCommandLine(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i)
    if (argv[i]) words.emplace_back(argv[i]);
  SetCommandWords(std::move(words));
}

namespace {

// Maps S character by character under the user's locale, so the number of
// characters is kept; bytes that are no character pass unchanged.
std::string MapCharacters(const std::string& S, wint_t (*Map)(wint_t)) {
  const TUserCType ctype;
  std::string result;
  result.reserve(S.size());
  std::mbstate_t in{}, out{};
  char mapped[MB_LEN_MAX];
  std::size_t pos = 0;
  while (pos < S.size()) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, S.data() + pos, S.size() - pos, &in);
    if (length == NoCharacter || length == CutCharacter) {
      result += S[pos];
      in = std::mbstate_t{};
      ++pos;
      continue;
    }
    const std::size_t read = length == 0 ? 1 : length;
    const std::size_t written = std::wcrtomb(mapped, static_cast<wchar_t>(Map(static_cast<wint_t>(character))), &out);
    if (written == NoCharacter) {
      result.append(S, pos, read);
      out = std::mbstate_t{};
    } else {
      result.append(mapped, written);
    }
    pos += read;
  }
  return result;
}

}  // namespace

std::string AnsiUpperCase(const std::string& S) {
  return MapCharacters(S, [](wint_t c) { return std::towupper(c); });
}

std::string AnsiLowerCase(const std::string& S) {
  return MapCharacters(S, [](wint_t c) { return std::towlower(c); });
}

std::size_t CharLength(const std::string& S, std::size_t Index) {
  if (Index >= S.size()) return 0;
  const TUserCType ctype;
  std::mbstate_t state{};
  const std::size_t length = std::mbrlen(S.data() + Index, S.size() - Index, &state);
  return length == NoCharacter || length == CutCharacter || length == 0 ? 1 : length;
}

std::string GetCurrentDir() {
  std::string dir(256, '\0');
  for (;;) {
    if (getcwd(dir.data(), dir.size())) {
      dir.resize(std::strlen(dir.c_str()));
      return dir;
    }
    if (errno != ERANGE) return "";
    dir.resize(dir.size() * 2);
  }
}

int FindFirst(const std::string& Path, int Attr, TSearchRec& F) {
  // A word still waiting on the previous search is no longer asked for.
  F.Attr.SetPending(0, nullptr, nullptr);
  F.FindHandle.reset();
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  const std::size_t delim = Path.rfind(PathDelim);
  const std::string dir = delim == std::string::npos ? "." : Path.substr(0, delim + 1);
  const std::string_view mask =
      delim == std::string::npos ? std::string_view(Path) : std::string_view(Path).substr(delim + 1);

  std::unique_ptr<TFindState, TFindStateCloser> state(new TFindState);
  state->MatchAll = MatchesEveryName(mask);
  if (!state->MatchAll) {
    state->CType = NewUserCType();
    const TLocaleScope scope(state->CType);
    state->Mask = Characters(mask);
  }
  state->Dir = opendir(dir.c_str());
  if (!state->Dir) return errno;
  F.FindHandle = std::move(state);
  const int result = FindNext(F);
  if (result != 0) FindClose(F);
  return result;
}

int FindNext(TSearchRec& F) {
  TFindState* state = F.FindHandle.get();
  if (!state) return EBADF;
  // Only a real mask needs the user's characters; "*.*" is the common case.
  std::optional<TLocaleScope> scope;
  if (!state->MatchAll) scope.emplace(state->CType);
  // The previous entry's word is not asked for once the search moves on.
  F.Attr.SetPending(0, nullptr, nullptr);
  const int dirFd = dirfd(state->Dir);
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(state->Dir);
    if (!entry) return errno != 0 ? errno : ENOENT;
    if (!state->MatchAll && !MatchesMask(Characters(entry->d_name), state->Mask)) continue;
    const int hidden = IsHiddenName(entry->d_name) ? faHidden : 0;
    const int known = hidden | TypeAttr(entry->d_type);
    // Pass over what the name and type already rule out, before asking for more.
    if (known & F.ExcludeAttr) continue;
    if (DecisionNeedsTheSystem(entry->d_type, F.ExcludeAttr)) {
      const std::optional<int> attr = EntryAttr(dirFd, entry->d_name, entry->d_type);
      if (!attr || ((*attr | hidden) & F.ExcludeAttr)) continue;
      F.Name = entry->d_name;
      F.Attr = *attr | hidden;
      return 0;
    }
    // The read-only bit never excludes, and nothing else is left to learn:
    // the rest of the word waits until it is read.
    F.Name = entry->d_name;
    state->Name = entry->d_name;
    state->Type = entry->d_type;
    F.Attr.SetPending(known, ResolveFoundAttr, state);
    return 0;
  }
}

void FindClose(TSearchRec& F) {
  // The word of the last entry found is still there to be read afterwards.
  static_cast<void>(static_cast<int>(F.Attr));
  F.FindHandle.reset();
}

namespace {

struct TListedEntry {
  int DirFd;
  unsigned char Type;
};

// The word of a listed entry, asked of the system; what the listing told if it has gone.
int CompleteListedAttr(const TDirEntry& Entry, const void* Listing) {
  const auto* listed = static_cast<const TListedEntry*>(Listing);
  const std::optional<int> attr = EntryAttr(listed->DirFd, Entry.Name(), listed->Type);
  return attr ? *attr | (Entry.KnownAttr() & faHidden) : Entry.KnownAttr();
}

}  // namespace

void ListDirectory(const std::string& Dir, const std::function<void(const TDirEntry&)>& Visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(Dir.c_str()), closedir);
  if (!listing) return;
  const int dirFd = dirfd(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    const TListedEntry listed{dirFd, entry->d_type};
    const TDirEntry visited(entry->d_name, (IsHiddenName(entry->d_name) ? faHidden : 0) | TypeAttr(entry->d_type),
                            CompleteListedAttr, &listed);
    // Without a type from the listing, nothing is known until the system is asked.
    if (TypeAttr(entry->d_type) == 0) {
      Visit(TDirEntry(entry->d_name, visited.Attr()));
      continue;
    }
    Visit(visited);
  }
}
