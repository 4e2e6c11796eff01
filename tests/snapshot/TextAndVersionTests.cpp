#include "tests/snapshot/SnapshotFixtures.h"
#include "tests/support/VersionRows.h"
#include "tests/support/VersionSizeTest.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "tools/Home.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(Version, FilledFromTheKernelRelease) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  unsigned major = 0, minor = 0, build = 0;
  int used = 0;
  // %n stores the characters read but is not counted in the result, hence 3. For "6.1.0-13-amd64"
  // used is 5 and rest is "-13-amd64".
  ASSERT_EQ(std::sscanf(names.release, "%u.%u.%u%n", &major, &minor, &build, &used), 3) << names.release;
  const std::string rest = names.release + used;
  // The release's rest, then the kernel's version, cut to fit.
  const std::string text = rest.empty() ? std::string(names.version) : rest + " " + names.version;

  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_EQ(GetVersionExA(&info), TRUE);
  // Five four-byte fields and 128 characters of text make 148.
  EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
  EXPECT_EQ(info.dwMajorVersion, major);
  EXPECT_EQ(info.dwMinorVersion, minor);
  EXPECT_EQ(info.dwBuildNumber, build);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  // Must come before the std::string below, which would read past the array if no terminator were
  // there.
  ASSERT_NE(std::memchr(info.szCSDVersion, '\0', sizeof info.szCSDVersion), nullptr);
  EXPECT_EQ(std::string(info.szCSDVersion), text.substr(0, 127));
}

TEST(Version, RefusesNoRecord) {
  EXPECT_EQ(GetVersionExA(nullptr), FALSE);
}

TEST(Version, HomeRecordsItAndIsNT) {
  const THome home;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  // Compares whole records, so bytes after the text's terminator must match too; info starts
  // zeroed for that.
  EXPECT_EQ(std::memcmp(&home.OSVersion, &info, sizeof info), 0);
  EXPECT_EQ(home.OSVersion.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(home.IsNT, home.OSVersion.dwPlatformId == VER_PLATFORM_WIN32_NT);
  EXPECT_TRUE(home.IsNT);
}

}  // namespace
