// Directory-search rows for both programs: which entries an attribute filter
// passes, and which names a mask matches. The entries differ between the
// systems (links, pipes and sockets on Linux; system files and directories on
// Windows), so a filter row names the groups it passes and each system's
// test says which of its entries make up each group. Masks match by
// character on both, with regard to case on Linux only.
#pragma once

#include "platform/SysUtils.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The groups of entries a filter passes.
enum TEntryGroup : unsigned {
  egFiles = 1,        // plain files, read-only ones and links to them
  egDirs = 2,         // plain directories and the dots
  egHiddenFiles = 4,  // hidden files
  egHiddenDirs = 8,   // hidden directories
  egSystemFiles = 16, // system files: pipes, sockets and devices on Linux
  egSystemDirs = 32,  // system directories (Windows only)
  egEverything = 63,
};

struct TFilterRow {
  const char* Case;
  int Attr;
  unsigned Groups;
};

inline const TFilterRow FilterRows[] = {
    {"archive_gives_plain_files_only", faArchive, egFiles},
    {"no_bits_same_as_archive", 0, egFiles},
    {"read_only_is_no_filter_bit", faReadOnly, egFiles},
    {"hidden_adds_hidden_files_not_hidden_dirs", faHidden, egFiles | egHiddenFiles},
    {"directory_adds_plain_dirs_and_dots", faDirectory, egFiles | egDirs},
    {"system_adds_system_files", faSysFile, egFiles | egSystemFiles},
    {"system_and_directory_add_system_dirs", faSysFile | faDirectory, egFiles | egDirs | egSystemFiles | egSystemDirs},
    {"hidden_and_directory_add_hidden_dirs", faHidden | faDirectory, egFiles | egDirs | egHiddenFiles | egHiddenDirs},
    {"any_file_passes_everything", faAnyFile, egEverything},
};

using TNames = std::vector<std::string>;

// Names on each system: the same, or Linux's and Windows' own; a row with
// Linux's alone (std::nullopt for Windows) is not run on Windows.
struct TNamesOnEach {
  TNamesOnEach(TNames Both) : Linux(Both), Windows(std::move(Both)) {}
  TNamesOnEach(TNames OnLinux, TNames OnWindows) : Linux(std::move(OnLinux)), Windows(std::move(OnWindows)) {}
  TNamesOnEach(TNames OnLinux, std::nullopt_t) : Linux(std::move(OnLinux)), OnWindows(false) {}
  bool RunsHere() const {
#ifdef _WIN32
    return OnWindows;
#else
    return true;
#endif
  }
  const TNames& Here() const {
#ifdef _WIN32
    return Windows;
#else
    return Linux;
#endif
  }
  TNames Linux;
  TNames Windows;
  bool OnWindows = true;
};

// Which of the entries of every kind (MakeEveryKind) make up each group on each system.
struct TGroupRow {
  TEntryGroup Group;
  TNamesOnEach Members;
};

inline const std::vector<TGroupRow>& GroupRows() {
  static const std::vector<TGroupRow> rows = {
      {egFiles, {{"file", "ro_file", "link_file", "link_ro_file", "dangling"}, {"file", "ro_file"}}},
      {egDirs, {{".", "..", "dir", "ro_dir", "link_dir"}, {".", "..", "dir"}}},
      {egHiddenFiles, {{".hidden_file", ".hidden_link"}, {"hidden_file", "hidden_ro_file"}}},
      {egHiddenDirs, {{".hidden_dir"}, {"hidden_dir"}}},
      {egSystemFiles, {{"fifo", "ro_fifo", "socket", "link_device"}, {"system_file"}}},
      {egSystemDirs, {{}, {"system_dir"}}},
  };
  return rows;
}

// The process locales the mask rows run in: on Linux names and masks are
// UTF-8 whatever the locale; on Windows the system matches wide characters,
// whatever the C library's locale, which stays its own.
inline const TNamesOnEach MaskLocales = {{"C", "C.UTF-8", "ru_RU.KOI8-R"}, {"C"}};

// The files the mask rows search among, made in an empty directory; a name
// starting with a dot is hidden on Windows and left out there.
inline const TNamesOnEach MaskFiles = {
    {"a.txt", "ab.txt", "noext", "D.TXT", "\u044F.txt", "archive.tar.gz", ".hidden"},
    {"a.txt", "ab.txt", "noext", "D.TXT", "\u044F.txt", "archive.tar.gz"}};

struct TMaskRow {
  const char* Case;
  const char* Mask;
  TNamesOnEach Names;  // besides the order, as the search finds them
};

inline const std::vector<TMaskRow>& MaskRows() {
  static const TNamesOnEach every = {
      {".", "..", ".hidden", "D.TXT", "a.txt", "ab.txt", "archive.tar.gz", "noext", "\u044F.txt"},
      {".", "..", "D.TXT", "a.txt", "ab.txt", "archive.tar.gz", "noext", "\u044F.txt"}};
  static const std::vector<TMaskRow> rows = {
      {"star_dot_star_every_name_dot_or_not", "*.*", every},
      {"star_every_name", "*", every},
      {"question_mark_one_character", "?.txt", {{"a.txt", "\u044F.txt"}, {"D.TXT", "a.txt", "\u044F.txt"}}},
      // Characters, not bytes. Windows lets a "?" before the dot match none,
      // and Wine does not, so neither is taken for the Windows program's.
      {"question_marks_count_characters_not_bytes", "??.txt", {{"ab.txt"}, std::nullopt}},
      {"upper_case_extension", "*.TXT", {{"D.TXT"}, {"D.TXT", "a.txt", "ab.txt", "\u044F.txt"}}},
      {"cyrillic_capital", "\u042F.*", {{}, {"\u044F.txt"}}},
      {"star_inside", "a*.txt", {{"a.txt", "ab.txt"}}},
      {"star_spans_dots", "*.gz", {{"archive.tar.gz"}}},
      {"literal_name", "noext", {{"noext"}}},
      {"nothing_matches", "*.doc", {{}}},
  };
  return rows;
}
