// The version record and the socket start-up through the platform's own
// declarations, against what the system itself answers. No <windows.h> here:
// it declares the same names.
#include "platform/WinApi.h"
#include "platform/WinSock.h"
#include "tests/support/VersionRows.h"
#include "tests/support/VersionSizeTest.h"
#include "tests/win32/support/SystemVersion.h"
#include "tools/Home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Version, TheSystemsAnswerInTheRecord) {
  OSVERSIONINFOA info;
  // The 0x5A fill stands in for leftover memory: a field the call leaves unwritten shows up in the
  // comparisons below.
  std::memset(&info, 0x5A, sizeof info);
  // 148 is the size of the ANSI record: five DWORDs (20 bytes) and 128 chars of service pack text.
  info.dwOSVersionInfoSize = 148;
  ASSERT_EQ(GetVersionExA(&info), TRUE);
  const TSystemVersion wide = SystemVersion();
  EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
  EXPECT_EQ(info.dwMajorVersion, wide.Major);
  EXPECT_EQ(info.dwMinorVersion, wide.Minor);
  EXPECT_EQ(info.dwBuildNumber, wide.Build);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  // An assertion, not an expectation, since the std::string built next would read past the array
  // if no terminator were there.
  ASSERT_NE(std::memchr(info.szCSDVersion, '\0', sizeof info.szCSDVersion), nullptr);
  EXPECT_EQ(std::string(info.szCSDVersion), wide.ServicePack);
  // Nothing older than Vista runs the program.
  EXPECT_GE(info.dwMajorVersion, 6u);
}


TEST(Version, HomeRecordsItAndIsNT) {
  const THome home;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  // Compares the bytes after the service pack's terminator too, so info starts zeroed.
  EXPECT_EQ(std::memcmp(&home.OSVersion, &info, sizeof info), 0);
  EXPECT_EQ(home.OSVersion.dwOSVersionInfoSize, 148u);
  EXPECT_TRUE(home.IsNT);
}

TEST(WinSock, StartupAsTheSystemGrantsIt) {
  struct TCase {
    const char* Case;
    // The major version is in the low byte, the minor in the high one: 0x0001 asks for 1.0.
    Word Requested;
    int Result;
    Word Granted;
  };
  const TCase cases[] = {
      {"one_one_as_the_program_asks", 0x0101, 0, 0x0101},
      {"one_zero", 0x0001, 0, 0x0001},
      {"two_two", 0x0202, 0, 0x0202},
      {"above_the_highest_gets_the_highest", 0x0303, 0, 0x0202},
      {"zero_is_refused", 0x0000, WSAVERNOTSUPPORTED, 0x0202},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    WSADATA data{};
    EXPECT_EQ(WSAStartup(row.Requested, &data), row.Result);
    EXPECT_EQ(data.wVersion, row.Granted);
    EXPECT_GE(data.wHighVersion, 0x0101);
    // Only a successful start is counted, so a cleanup after the refused one could undo another
    // start in this process.
    if (row.Result == 0) WSACleanup();
  }
}

}  // namespace
