// File names with drive letters and the system's normaliz.dll, as the Windows
// program meets them (upper-casing: CaseTests.cpp; the version record and the
// socket start-up: VersionAndSocketTests.cpp).
#include "tests/support/FileNameRows.h"
#include "tests/support/HelperOutput.h"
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
