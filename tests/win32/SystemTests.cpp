// File names with drive letters and the system's normaliz.dll, as the Windows
// program meets them (upper-casing: CaseTests.cpp; the version record and the
// socket start-up: VersionAndSocketTests.cpp).
#include "tests/support/HelperOutput.h"
#include "tests/win32/Win32Fixtures.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"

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

}  // namespace
