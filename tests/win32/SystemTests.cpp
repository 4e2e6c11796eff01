// File names with drive letters, as the Windows program meets them
// (upper-casing: CaseTests.cpp; the version record and the socket start-up:
// VersionAndSocketTests.cpp).
#include "tests/support/FileNameRows.h"
#include "tests/win32/Win32Fixtures.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <cstring>

namespace {

TEST(FileNames, DirectoryPartAndExtension) {
  for (const TFileNameRow& row : FileNameRows) {
    if (!row.Path.Here()) continue;
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ExtractFileDir(row.Path.Here()), row.Dir.Here());
    EXPECT_EQ(ChangeFileExt(row.Path.Here(), ".INI"), row.Ini.Here());
  }
  EXPECT_EQ(PathDelim, '\\');
}

}  // namespace
