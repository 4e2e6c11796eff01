// The test of the record sizes GetVersionExA takes, compiled into each
// program's tests; each row says what its system answers (VersionRows.h).
#pragma once

#include "tests/support/VersionRows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

TEST(Version, TakesOnlyTheRecordSizesTheSystemKnows) {
  TVersionBuffer expected{};
  expected.Info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  ASSERT_EQ(GetVersionExA(&expected.Info), TRUE);
  for (const TVersionSizeRow& row : VersionSizeRows) {
    SCOPED_TRACE(row.Case);
    TVersionBuffer buffer;
    std::memset(&buffer, 0x5A, sizeof buffer);
    buffer.Info.dwOSVersionInfoSize = row.Size;
    const TVersionBuffer before = buffer;
    EXPECT_EQ(GetVersionExA(&buffer.Info), row.TakenHere() ? TRUE : FALSE);
    if (!row.TakenHere()) {
      EXPECT_EQ(std::memcmp(&buffer, &before, sizeof buffer), 0) << "a refused record was changed";
      continue;
    }
    EXPECT_EQ(buffer.Info.dwOSVersionInfoSize, row.Size);
    EXPECT_EQ(buffer.Info.dwMajorVersion, expected.Info.dwMajorVersion);
    EXPECT_EQ(buffer.Info.dwMinorVersion, expected.Info.dwMinorVersion);
    EXPECT_EQ(buffer.Info.dwBuildNumber, expected.Info.dwBuildNumber);
    EXPECT_EQ(std::string(buffer.Info.szCSDVersion), std::string(expected.Info.szCSDVersion));
    // Nothing is written past the record asked for.
    for (std::size_t i = row.Size; i < sizeof buffer; ++i) ASSERT_EQ(buffer.Bytes[i], 0x5A) << "byte " << i;
  }
}
