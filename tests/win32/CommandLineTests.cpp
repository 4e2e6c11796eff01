// The command line as the system hands it over: a helper started with
// CreateProcessW and a crafted command line reports the words it was given,
// what the snapshot recorded, and where it found itself.
#include "tests/support/HelperOutput.h"
#include "tests/win32/Win32Fixtures.h"

namespace {

// Runs Exe in Cwd with CommandLine exactly as given, and returns its lines by key.
TOutput RunHelper(const std::string& Exe, const std::wstring& CommandLine, const std::string& Cwd) {
  return ParseHelperOutput(RunProcess(Exe, CommandLine, Cwd));
}

const std::string Helper = ProgramDir() + "\\" + COMMAND_LINE_HELPER;

TEST(CommandLine, SplitsTheSystemsCommandLine) {
  struct TCase {
    const char* Case;
    std::wstring Line;
    std::vector<std::string> Words;
    std::vector<std::string> Upper;  // when it differs from the words
  };
  const TCase cases[] = {
      {"no_words", L"typed-name", {}, {}},
      {"blanks_separate", L"typed-name one  two   three", {"one", "two", "three"}, {"ONE", "TWO", "THREE"}},
      {"control_characters_separate", L"typed-name a\tb\x01" L"c\x1F" L"d\re", {"a", "b", "c", "d", "e"},
       {"A", "B", "C", "D", "E"}},
      // Only blanks and the C0 controls separate; DEL is part of a word.
      {"delete_is_no_separator", L"typed-name a\x7F" L"b", {"a\x7F" "b"}, {"A\x7F" "B"}},
      {"leading_and_trailing_blanks", L"   typed-name   a   ", {"a"}, {"A"}},
      {"quotes_group_blanks_and_go", L"typed-name \"two words\" x", {"two words", "x"}, {"TWO WORDS", "X"}},
      {"quotes_inside_a_word", L"typed-name ab\"c d\"e", {"abc de"}, {"ABC DE"}},
      {"quotes_keep_control_characters", L"typed-name \"a\tb\"", {"a\tb"}, {"A\tB"}},
      {"empty_quotes_are_no_word", L"typed-name \"\" a \"\"", {"a"}, {"A"}},
      {"empty_quotes_inside_a_word_go", L"typed-name a\"\"b", {"ab"}, {"AB"}},
      {"unclosed_quote_runs_to_the_end", L"typed-name \"a b", {"a b"}, {"A B"}},
      {"backslash_is_no_escape", L"typed-name \"C:\\Dir\\\" x\\\\y", {"C:\\Dir\\", "x\\\\y"}, {"C:\\DIR\\", "X\\\\Y"}},
      {"quoted_program_name_with_blanks", L"\"typed name\" a", {"a"}, {"A"}},
      // As the system's own parsers take it: the first word, even an empty one.
      {"empty_quoted_program_name", L"\"\" a b", {"a", "b"}, {"A", "B"}},
      {"cyrillic_upper_cased_by_the_system", L"typed-name привет Ёлка-2", {"привет", "Ёлка-2"},
       {"ПРИВЕТ", "ЁЛКА-2"}},
      {"twelve_words_nine_recorded",
       L"typed-name one Two THREE four five six seven eight nine ten eleven twelve",
       {"one", "Two", "THREE", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"},
       {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"}},
  };
  const TTempDir cwd;
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const TOutput output = RunHelper(Helper, row.Line, cwd.Path());
    EXPECT_EQ(One(output, "ParamCount"), std::to_string(row.Words.size()));
    // Word 0 is the executable as the system knows it, not the name typed.
    std::vector<std::string> words = {Helper};
    words.insert(words.end(), row.Words.begin(), row.Words.end());
    EXPECT_EQ(All(output, "Word"), words);
    std::vector<std::string> params = {AsciiUpper(Helper)};
    params.insert(params.end(), row.Upper.begin(), row.Upper.end());
    EXPECT_EQ(All(output, "Param"), params);
  }
}

struct TLocationCase {
  const char* Case;
  bool AtRoot;
  const char* FileName;  // without its extension
  const char* Extension;
};

void PrintTo(const TLocationCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class ExecutableLocation : public testing::TestWithParam<TLocationCase> {};

TEST_P(ExecutableLocation, GivesExeDirAndIniName) {
  const TLocationCase& row = GetParam();
  const TTempDir temp;
  const std::string dir = row.AtRoot ? "C:\\" : temp.Path() + "\\Mixed.Case Dir";
  if (!row.AtRoot) MakeDir(dir);
  // Unique per process, as tests may run side by side in the root.
  const std::string stem = std::string(row.FileName) + "-" + std::to_string(GetCurrentProcessId());
  const std::string exe = (row.AtRoot ? dir : dir + "\\") + stem + row.Extension;
  ASSERT_TRUE(CopyFileW(Wide(Helper).c_str(), Wide(exe).c_str(), TRUE)) << GetLastError();
  struct TRemove {
    std::string Path;
    ~TRemove() { DeleteFileW(Wide(Path).c_str()); }
  } const removeExe{exe};

  const TOutput output = RunHelper(exe, L"typed-name", temp.Path());
  EXPECT_EQ(One(output, "ExeDir"), dir);
  EXPECT_EQ(One(output, "IniName"), (row.AtRoot ? dir : dir + "\\") + stem + ".INI");
  EXPECT_EQ(All(output, "Param"), std::vector<std::string>{AsciiUpper(exe)});
}

INSTANTIATE_TEST_SUITE_P(Snapshot, ExecutableLocation,
                         testing::Values(TLocationCase{"in_a_directory_with_extension", false, "Tool", ".Exe"},
                                         TLocationCase{"in_a_directory_with_two_dots", false, "Tool.v2", ".Exe"},
                                         TLocationCase{"in_the_drive_root", true, "Veskari-Snap", ".Exe"}),
                         [](const testing::TestParamInfo<TLocationCase>& info) {
                           return std::string(info.param.Case);
                         });

}  // namespace
