// Command-line rows for both programs. The Linux program takes the words it
// was handed (argv), one word each, a quote being part of its word; the
// Windows program splits the system's raw command line itself. Each row gives
// what each system is handed, and the words each records, where they differ
// (README lists those rows); a case with nothing handed on one system is not
// run there. Both drop empty words and keep the first nine, upper-cased.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using TWords = std::vector<std::string>;

// One value for both systems, or Linux's and Windows' own.
template <typename T>
struct TOnEachSystem {
  TOnEachSystem(T Both) : Linux(Both), Windows(std::move(Both)) {}
  TOnEachSystem(T OnLinux, T OnWindows) : Linux(std::move(OnLinux)), Windows(std::move(OnWindows)) {}
  const T& Here() const {
#ifdef _WIN32
    return Windows;
#else
    return Linux;
#endif
  }
  T Linux;
  T Windows;
};

struct TCommandLineRow {
  const char* Case;
  // Linux: the words after the program's name, handed over by main's caller
  // or, FromTheSystem, read from the system's record of the command line.
  std::optional<TWords> LinuxArgs;
  bool FromTheSystem;
  // Windows: the whole command line, the program's name first.
  const wchar_t* WindowsLine;
  TOnEachSystem<TWords> Words;  // ParamStr(1...)
  TOnEachSystem<TWords> Upper;  // the recorded words
  bool Here() const {
#ifdef _WIN32
    return WindowsLine != nullptr;
#else
    return LinuxArgs.has_value();
#endif
  }
};

inline const TWords TwelveWords = {"one", "Two", "THREE", "four", "five", "six",
                                   "seven", "eight", "nine", "ten", "eleven", "twelve"};
inline const TWords NineUpper = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};

inline const std::vector<TCommandLineRow>& CommandLineRows() {
  static const std::vector<TCommandLineRow> rows = {
      {"no_words", TWords{}, false, L"typed-name", {{}}, {{}}},
      {"twelve_words_nine_recorded", TwelveWords, false,
       L"typed-name one Two THREE four five six seven eight nine ten eleven twelve", {TwelveWords}, {NineUpper}},
      {"twelve_words_from_the_system", TwelveWords, true, nullptr, {TwelveWords}, {NineUpper}},
      {"empty_words_are_none", TWords{"", "alpha", "", "Beta", ""}, false, L"typed-name \"\" alpha \"\" Beta \"\"",
       {{"alpha", "Beta"}}, {{"ALPHA", "BETA"}}},
      {"empty_words_from_the_system", TWords{"", "alpha", "", "Beta", ""}, true, nullptr, {{"alpha", "Beta"}},
       {{"ALPHA", "BETA"}}},
      {"cyrillic_upper_cased", TWords{"привет", "Ёлка-2"}, false, L"typed-name привет Ёлка-2",
       {{"привет", "Ёлка-2"}}, {{"ПРИВЕТ", "ЁЛКА-2"}}},
      {"blanks_inside_one_word", TWords{"two words"}, false, L"typed-name \"two words\"", {{"two words"}},
       {{"TWO WORDS"}}},
      // Quotes are part of a Linux word; Windows takes them away and groups.
      {"quotes_inside_a_word", TWords{"ab\"c", "d\"e"}, false, L"typed-name ab\"c d\"e",
       {{"ab\"c", "d\"e"}, {"abc de"}}, {{"AB\"C", "D\"E"}, {"ABC DE"}}},
      // Only the Windows program splits, so these have no Linux counterpart.
      {"blanks_separate", std::nullopt, false, L"typed-name one  two   three", {{"one", "two", "three"}},
       {{"ONE", "TWO", "THREE"}}},
      {"control_characters_separate", std::nullopt, false, L"typed-name a\tb\x01" L"c\x1F" L"d\re",
       {{"a", "b", "c", "d", "e"}}, {{"A", "B", "C", "D", "E"}}},
      // Only blanks and the C0 controls separate; DEL is part of a word.
      {"delete_is_no_separator", std::nullopt, false, L"typed-name a\x7F" L"b", {{"a\x7F" "b"}}, {{"A\x7F" "B"}}},
      {"leading_and_trailing_blanks", std::nullopt, false, L"   typed-name   a   ", {{"a"}}, {{"A"}}},
      {"quotes_group_blanks_and_go", std::nullopt, false, L"typed-name \"two words\" x", {{"two words", "x"}},
       {{"TWO WORDS", "X"}}},
      {"quotes_keep_control_characters", std::nullopt, false, L"typed-name \"a\tb\"", {{"a\tb"}}, {{"A\tB"}}},
      {"empty_quotes_are_no_word", std::nullopt, false, L"typed-name \"\" a \"\"", {{"a"}}, {{"A"}}},
      {"empty_quotes_inside_a_word_go", std::nullopt, false, L"typed-name a\"\"b", {{"ab"}}, {{"AB"}}},
      {"unclosed_quote_runs_to_the_end", std::nullopt, false, L"typed-name \"a b", {{"a b"}}, {{"A B"}}},
      {"backslash_is_no_escape", std::nullopt, false, L"typed-name \"C:\\Dir\\\" x\\\\y", {{"C:\\Dir\\", "x\\\\y"}},
       {{"C:\\DIR\\", "X\\\\Y"}}},
      {"quoted_program_name_with_blanks", std::nullopt, false, L"\"typed name\" a", {{"a"}}, {{"A"}}},
      // As the system's own parsers take it: the first word, even an empty one.
      {"empty_quoted_program_name", std::nullopt, false, L"\"\" a b", {{"a", "b"}}, {{"A", "B"}}},
  };
  return rows;
}

// Where the program lies: the executable's directory and the INI name beside it.
struct TLocationRow {
  const char* Case;
  bool AtRoot;  // the root of the file system, or of the drive
  const char* FileName;  // without its extension
  TOnEachSystem<std::string> Extension;  // empty: none; a Windows program needs one
  bool OnLinux;
  bool OnWindows;
  bool Here() const {
#ifdef _WIN32
    return OnWindows;
#else
    return OnLinux;
#endif
  }
};

// A row is named by its case where a test prints it.
inline void PrintTo(const TLocationRow& Row, std::ostream* Out) {
  *Out << Row.Case;
}

// The rows of Rows that apply on this system.
template <typename TRow>
std::vector<TRow> RowsHere(const std::vector<TRow>& Rows) {
  std::vector<TRow> here;
  for (const TRow& row : Rows)
    if (row.Here()) here.push_back(row);
  return here;
}

inline const std::vector<TLocationRow>& LocationRows() {
  static const std::vector<TLocationRow> rows = {
      {"in_a_directory_with_extension", false, "Tool", {".Bin", ".Exe"}, true, true},
      {"in_a_directory_with_two_dots", false, "Tool.v2", {".Bin", ".Exe"}, true, true},
      {"in_a_directory_without_extension", false, "Tool", {""}, true, false},
      {"in_the_root_with_extension", true, "Veskari-Snap", {".Exe"}, true, true},
      {"in_the_root_without_extension", true, "Veskari-Snap", {""}, true, false},
  };
  return rows;
}
