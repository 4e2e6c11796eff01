// File names with drive letters, the system's normaliz.dll, the version
// record and the socket start-up, as the Windows program meets them
// (upper-casing: CaseTests.cpp).
#include "tests/support/HelperOutput.h"
#include "tests/support/FileNameRows.h"
#include "tests/support/VersionRows.h"
#include "tests/win32/Win32Fixtures.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "platform/WinSock.h"
#include "tools/Home.h"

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

// Wine takes its own copy of a DLL it provides wherever a search finds
// another; Windows takes the first one found, the program's directory first.
// While this lives, the helper searches for normaliz.dll as Windows does
// (Wine's settings for one program, which Windows does not read).
class TWindowsSearchForNormaliz {
public:
  TWindowsSearchForNormaliz() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (Settings + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    static const wchar_t nativeFirst[] = L"native,builtin";
    EXPECT_EQ(RegSetValueExW(key, L"normaliz", 0, REG_SZ, reinterpret_cast<const BYTE*>(nativeFirst),
                             sizeof nativeFirst),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ~TWindowsSearchForNormaliz() { RegDeleteTreeW(HKEY_CURRENT_USER, Settings.c_str()); }
  TWindowsSearchForNormaliz(const TWindowsSearchForNormaliz&) = delete;
  TWindowsSearchForNormaliz& operator=(const TWindowsSearchForNormaliz&) = delete;

private:
  const std::wstring Settings = L"Software\\Wine\\AppDefaults\\" + Wide(IDNA_HELPER);
};

// A normaliz.dll beside the program is a stranger's: the lookups take the
// system directory's copy. The first row shows that a load by the bare name
// would take the stranger's.
TEST(HostNameToAscii, TakesTheSystemsNormalizNotOneBesideTheProgram) {
  const TWindowsSearchForNormaliz windowsSearch;
  const TTempDir dir;
  const std::string helper = dir.Path() + "\\" IDNA_HELPER;
  ASSERT_TRUE(CopyFileW(Wide(ProgramDir() + "\\" IDNA_HELPER).c_str(), Wide(helper).c_str(), TRUE)) << GetLastError();
  ASSERT_TRUE(CopyFileW(Wide(ProgramDir() + "\\" PLANTED_NORMALIZ_DIR "\\normaliz.dll").c_str(),
                        Wide(dir.Path() + "\\normaliz.dll").c_str(), TRUE))
      << GetLastError();
  struct TCase {
    const char* Case;
    std::wstring Line;
    const char* Ascii;
  };
  const TCase cases[] = {
      {"bare_name_finds_the_strangers", L"idna-helper bare", "planted.test"},
      {"lookup_takes_the_systems", L"idna-helper program", "xn--e1afmkfd.xn--p1ai"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(One(ParseHelperOutput(RunProcess(helper, row.Line, dir.Path())), "Ascii"), row.Ascii);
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
