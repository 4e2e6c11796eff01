// Upper- and lower-casing and the UTF-8 character lengths, each row with what
// each system answers, in each of its locales (CaseRows.h); built into the
// Linux and the Windows tests.
#include "tests/support/CaseRows.h"

#ifdef _WIN32
#include "tests/win32/Win32Fixtures.h"
#else
#include "tests/snapshot/SnapshotFixtures.h"
#endif

#include "platform/SysUtils.h"

namespace {

// Check, run in each of this system's locales.
template <typename TCheck>
void InEachLocale(const TCheck& Check) {
  for (const char* locale : CaseLocales.Here()) {
    SCOPED_TRACE(locale);
    const TProcessLocale inLocale(locale);
    Check();
  }
}

TEST(AnsiUpperCase, MapsEachCharacterWhateverTheLocale) {
  InEachLocale([] {
    for (const TCaseRow& row : CaseRows()) {
      SCOPED_TRACE(row.Case);
      EXPECT_EQ(AnsiUpperCase(row.Text), row.Upper.Here());
    }
  });
}

TEST(AnsiLowerCase, MapsEachCharacterWhateverTheLocale) {
  InEachLocale([] {
    for (const TCaseRow& row : CaseRows()) {
      SCOPED_TRACE(row.Case);
      EXPECT_EQ(AnsiLowerCase(row.Text), row.Lower.Here());
    }
  });
}

TEST(CharLength, BytesOfTheUtf8CharacterWhateverTheLocale) {
  InEachLocale([] {
    for (const TCharLengthRow& row : CharLengthRows()) {
      SCOPED_TRACE(row.Case);
      EXPECT_EQ(CharLength(row.Text, row.Index), row.Length);
    }
  });
}

}  // namespace
