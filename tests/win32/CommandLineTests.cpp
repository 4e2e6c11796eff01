// The command line as the system hands it over: a helper started with
// CreateProcessW and a crafted command line reports the words it was given,
// what the snapshot recorded, and where it found itself.
#include "tests/support/CommandLineRows.h"
#include "tests/support/HelperOutput.h"
#include "tests/win32/Win32Fixtures.h"

namespace {

// Runs Exe in Cwd with CommandLine exactly as given, and returns its lines by key.
TOutput RunHelper(const std::string& Exe, const std::wstring& CommandLine, const std::string& Cwd) {
  return ParseHelperOutput(RunProcess(Exe, CommandLine, Cwd));
}

const std::string Helper = ProgramDir() + "\\" + COMMAND_LINE_HELPER;

TEST(CommandLine, SplitsTheSystemsCommandLine) {
  const TTempDir cwd;
  for (const TCommandLineRow& row : CommandLineRows()) {
    if (!row.Here()) continue;
    SCOPED_TRACE(row.Case);
    const TOutput output = RunHelper(Helper, row.WindowsLine, cwd.Path());
    EXPECT_EQ(One(output, "ParamCount"), std::to_string(row.Words.Here().size()));
    // Word 0 is the executable as the system knows it, not the name typed.
    std::vector<std::string> words = {Helper};
    words.insert(words.end(), row.Words.Here().begin(), row.Words.Here().end());
    EXPECT_EQ(All(output, "Word"), words);
    std::vector<std::string> params = {AsciiUpper(Helper)};
    params.insert(params.end(), row.Upper.Here().begin(), row.Upper.Here().end());
    EXPECT_EQ(All(output, "Param"), params);
  }
}

class ExecutableLocation : public testing::TestWithParam<TLocationRow> {};

TEST_P(ExecutableLocation, GivesExeDirAndIniName) {
  const TLocationRow& row = GetParam();
  const TTempDir temp;
  const std::string dir = row.AtRoot ? "C:\\" : temp.Path() + "\\Mixed.Case Dir";
  if (!row.AtRoot) MakeDir(dir);
  // Unique per process, as tests may run side by side in the root.
  const std::string stem = std::string(row.FileName) + "-" + std::to_string(GetCurrentProcessId());
  const std::string exe = (row.AtRoot ? dir : dir + "\\") + stem + row.Extension.Here();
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

INSTANTIATE_TEST_SUITE_P(Snapshot, ExecutableLocation, testing::ValuesIn(RowsHere(LocationRows())),
                         [](const testing::TestParamInfo<TLocationRow>& info) { return std::string(info.param.Case); });

}  // namespace
