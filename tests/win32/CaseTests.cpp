// Upper-casing by the system (CharUpperBuffW, CharLowerBuffW) in the snapshot
// of a real process, on the rows of tests/both/CaseTests.cpp.
#include "tests/support/CaseRows.h"
#include "tests/support/HelperOutput.h"
#include "tests/win32/Win32Fixtures.h"

#include "platform/SysUtils.h"

namespace {

// Only text the system's wide characters can carry reaches a command line.
bool IsWellFormedUtf8(const std::string& Text) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), nullptr,
                             0) > 0;
}

TEST(AnsiUpperCase, SnapshotOfARealProcessRecordsTheSystemsUpperCase) {
  const std::string helper = ProgramDir() + "\\" + COMMAND_LINE_HELPER;
  const TTempDir cwd;
  int run = 0;
  for (const TCaseRow& row : CaseRows()) {
    if (!IsWellFormedUtf8(row.Text)) continue;
    SCOPED_TRACE(row.Case);
    const TOutput output = ParseHelperOutput(RunProcess(helper, L"typed-name \"" + Wide(row.Text) + L"\"", cwd.Path()));
    EXPECT_EQ(All(output, "Param"), (std::vector<std::string>{AsciiUpper(helper), row.Upper.Windows}));
    EXPECT_EQ(All(output, "Lower"), std::vector<std::string>{row.Lower.Windows});
    ++run;
  }
  // The table's texts are mostly real characters.
  EXPECT_GE(run, 15);
}

}  // namespace
