#include "platform/SysUtils.h"
#include "platform/core/CommandLine.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <cerrno>
#include <cstring>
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

// The program's text is UTF-8 whatever the user's locale says.
struct TDecoded {
  char32_t Character;
  std::size_t Length;
};

// The character that starts S, if S starts with a well-formed UTF-8 one
// (no overlong form, no surrogate, nothing past U+10FFFF), and its bytes.
std::optional<TDecoded> DecodeUtf8(std::string_view S) {
  if (S.empty()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(S[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return TDecoded{lead, 1};
  std::size_t length = 0;
  char32_t character = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, character = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, character = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, character = lead & 0x07, least = 0x10000;
  else return std::nullopt;
  if (S.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    character = character << 6 | (byte(i) & 0x3F);
  }
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return std::nullopt;
  return TDecoded{character, length};
}

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | C >> 6);
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | C >> 12);
    Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | C >> 18);
    Out += static_cast<char>(0x80 | (C >> 12 & 0x3F));
    Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// The characters of S; a byte that starts no character stands for itself,
// outside the range of real characters.
std::u32string Characters(std::string_view S) {
  std::u32string result;
  result.reserve(S.size());
  std::size_t pos = 0;
  while (pos < S.size()) {
    if (const std::optional<TDecoded> decoded = DecodeUtf8(S.substr(pos))) {
      result.push_back(decoded->Character);
      pos += decoded->Length;
    } else {
      result.push_back(0x110000 + static_cast<unsigned char>(S[pos++]));
    }
  }
  return result;
}

bool MatchesMask(std::u32string_view Name, std::u32string_view Mask) {
  constexpr std::size_t none = std::u32string_view::npos;
  std::size_t n = 0, m = 0, starMask = none, starName = 0;
  while (n < Name.size()) {
    if (m < Mask.size() && Mask[m] == U'*') {
      starMask = m++;
      starName = n;
    } else if (m < Mask.size() && (Mask[m] == U'?' || Mask[m] == Name[n])) {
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
  while (m < Mask.size() && Mask[m] == U'*') ++m;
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
  std::u32string Mask;
  // The entry last found, while its attribute word waits to be read.
  const char* Name = nullptr;
  unsigned char Type = DT_UNKNOWN;

  ~TFindState() {
    if (Dir) closedir(Dir);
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

// Unicode's simple case mapping as the C library has it in its own C.UTF-8
// locale, never the user's: Windows' upper-casing does not follow the user's
// settings either. Without that locale only ASCII letters change.
locale_t CaseLocale() {
  static const locale_t locale = [] {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", locale_t{});
  }();
  return locale;
}

constexpr char32_t DotlessI = 0x0131;
constexpr char32_t DottedCapitalI = 0x0130;

// Maps S character by character, so the number of characters is kept; bytes
// that are no character pass unchanged. Neither Turkish i becomes an ASCII
// one, as on Windows.
std::string MapCharacters(const std::string& S, wint_t (*Map)(wint_t, locale_t), char32_t Kept) {
  const locale_t locale = CaseLocale();
  std::string result;
  result.reserve(S.size());
  std::size_t pos = 0;
  while (pos < S.size()) {
    const std::optional<TDecoded> decoded = DecodeUtf8(std::string_view(S).substr(pos));
    if (!decoded) {
      result += S[pos++];
      continue;
    }
    const char32_t character = decoded->Character;
    const wint_t mapped = character == Kept ? character : Map(static_cast<wint_t>(character), locale);
    AppendUtf8(result, static_cast<char32_t>(mapped));
    pos += decoded->Length;
  }
  return result;
}

}  // namespace

std::string AnsiUpperCase(const std::string& S) {
  return MapCharacters(S, towupper_l, DotlessI);
}

std::string AnsiLowerCase(const std::string& S) {
  return MapCharacters(S, towlower_l, DottedCapitalI);
}

std::size_t CharLength(const std::string& S, std::size_t Index) {
  if (Index >= S.size()) return 0;
  const std::optional<TDecoded> decoded = DecodeUtf8(std::string_view(S).substr(Index));
  return decoded ? decoded->Length : 1;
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
  if (!state->MatchAll) state->Mask = Characters(mask);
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
