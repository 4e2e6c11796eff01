// The directory part and the extension of a path, each row on its system's
// own path (FileNameRows.h); built into the Linux and the Windows tests.
#include "tests/support/FileNameRows.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNames, DirectoryPartAndExtension) {
  for (const TFileNameRow& row : FileNameRows) {
    if (!row.Path.Here()) continue;
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ExtractFileDir(row.Path.Here()), row.Dir.Here());
    EXPECT_EQ(ChangeFileExt(row.Path.Here(), ".INI"), row.Ini.Here());
  }
  EXPECT_EQ(std::string(1, PathDelim), PathDelimiter.Here());
}

}  // namespace
