// File names with drive letters, the version record and the socket
// start-up, as the Windows program meets them
// (upper-casing: CaseTests.cpp).
#include "tests/win32/Win32Fixtures.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "platform/WinSock.h"
#include "tools/Home.h"

#include <cstring>

namespace {

TEST(FileNames, DirectoryPartAndExtensionWithDrivesAndShares) {
  struct TCase {
    const char* Case;
    const char* Path;
    const char* Dir;
    const char* Ini;
  };
  const TCase cases[] = {
      {"in_a_directory", "C:\\Tools\\Veskari.exe", "C:\\Tools", "C:\\Tools\\Veskari.INI"},
      {"without_extension", "C:\\Tools\\Veskari", "C:\\Tools", "C:\\Tools\\Veskari.INI"},
      {"dot_in_directory_is_no_extension", "C:\\v1.2\\Veskari", "C:\\v1.2", "C:\\v1.2\\Veskari.INI"},
      {"last_dot_only", "C:\\Veskari.tar.gz", "C:\\", "C:\\Veskari.tar.INI"},
      {"drive_root_keeps_its_delimiter", "C:\\Veskari.exe", "C:\\", "C:\\Veskari.INI"},
      {"drive_relative", "C:Veskari.exe", "C:", "C:Veskari.INI"},
      {"drive_relative_directory", "C:v1.2\\Veskari", "C:v1.2", "C:v1.2\\Veskari.INI"},
      {"dot_before_the_colon_is_no_extension", "a.b:Veskari", "a.b:", "a.b:Veskari.INI"},
      {"share", "\\\\server\\share\\Veskari.exe", "\\\\server\\share", "\\\\server\\share\\Veskari.INI"},
      {"share_name_alone", "\\\\server", "\\\\", "\\\\server.INI"},
      {"root_of_the_current_drive", "\\Veskari.exe", "\\", "\\Veskari.INI"},
      {"no_directory", "Veskari", "", "Veskari.INI"},
      {"trailing_delimiter", "C:\\Tools\\", "C:\\Tools", "C:\\Tools\\.INI"},
      {"doubled_delimiter_kept", "C:\\Tools\\\\Veskari.exe", "C:\\Tools\\\\", "C:\\Tools\\\\Veskari.INI"},
      {"slash_is_no_delimiter", "C:/Tools/Veskari.exe", "C:", "C:/Tools/Veskari.INI"},
      {"cyrillic_directory", "C:\\\u041F\u0430\u043F\u043A\u0430\\\u0424\u0430\u0439\u043B.exe",
       "C:\\\u041F\u0430\u043F\u043A\u0430", "C:\\\u041F\u0430\u043F\u043A\u0430\\\u0424\u0430\u0439\u043B.INI"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ExtractFileDir(row.Path), row.Dir);
    EXPECT_EQ(ChangeFileExt(row.Path, ".INI"), row.Ini);
  }
  EXPECT_EQ(PathDelim, '\\');
}

TEST(FileNames, ApplicationTitleTakesTheNameAfterTheSameDelimiters) {
  struct TCase {
    const char* Case;
    const char* Path;
    const char* Title;
  };
  const TCase cases[] = {
      {"after_the_last_backslash", "C:\\Tools\\VESKARI.EXE", "Veskari"},
      {"after_the_drive", "C:VESKARI.EXE", "Veskari"},
      {"after_a_share", "\\\\server\\share\\TOOL.EXE", "Tool"},
      {"slash_is_part_of_the_name", "C:\\Tools/VESKARI.EXE", "Tools/veskari"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ApplicationTitleOf(row.Path), row.Title);
  }
}

// The version the system answers, as the program's own process sees it.
OSVERSIONINFOW SystemVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  EXPECT_TRUE(GetVersionExW(&info));
  return info;
}

TEST(Version, TheSystemsAnswerInTheRecord) {
  OSVERSIONINFOA info;
  std::memset(&info, 0x5A, sizeof info);
  info.dwOSVersionInfoSize = 148;
  ASSERT_EQ(GetVersionExA(&info), TRUE);
  const OSVERSIONINFOW wide = SystemVersion();
  EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
  EXPECT_EQ(info.dwMajorVersion, wide.dwMajorVersion);
  EXPECT_EQ(info.dwMinorVersion, wide.dwMinorVersion);
  EXPECT_EQ(info.dwBuildNumber, wide.dwBuildNumber);
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  ASSERT_NE(std::memchr(info.szCSDVersion, '\0', sizeof info.szCSDVersion), nullptr);
  EXPECT_EQ(Wide(info.szCSDVersion), std::wstring(wide.szCSDVersion));
  // Nothing older than Vista runs the program.
  EXPECT_GE(info.dwMajorVersion, 6u);
}

TEST(Version, SizesTheSystemRefusesLeaveTheRecordAlone) {
  for (const DWORD size : {0u, 100u, 147u, 149u}) {
    SCOPED_TRACE(size);
    OSVERSIONINFOA info;
    std::memset(&info, 0x5A, sizeof info);
    info.dwOSVersionInfoSize = size;
    const OSVERSIONINFOA before = info;
    EXPECT_EQ(GetVersionExA(&info), FALSE);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  }
}

TEST(Version, HomeRecordsItAndIsNT) {
  const THome home;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  EXPECT_EQ(std::memcmp(&home.OSVersion, &info, sizeof info), 0);
  EXPECT_EQ(home.OSVersion.dwOSVersionInfoSize, 148u);
  EXPECT_TRUE(home.IsNT);
}

TEST(WinSock, StartupAsTheSystemGrantsIt) {
  struct TCase {
    const char* Case;
    WORD Requested;
    int Result;
    WORD Granted;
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
    if (row.Result == 0) WSACleanup();
  }
}

}  // namespace
