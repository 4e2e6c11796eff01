// The directory search's filters and masks on real entries, each row with
// what each system finds (ScanRows.h); built into the Linux and the Windows
// tests.
#include "tests/support/DirectorySearch.h"
#include "tests/support/ScanRows.h"

#ifdef _WIN32
#include "tests/win32/Win32Fixtures.h"
#else
#include "tests/snapshot/SnapshotFixtures.h"
#endif

#include "platform/SysUtils.h"

#include <map>
#include <string>
#include <vector>

namespace {

TEST(DirectorySearch, PassesOverKindsTheFilterDoesNotName) {
  const TTempDir temp;
  const std::string d = MakeEveryKind(temp.Path());
  for (const TFilterRow& row : FilterRows) {
    SCOPED_TRACE(row.Case);
    std::vector<std::string> names;
    for (const TGroupRow& group : GroupRows())
      if (row.Groups & group.Group) names.insert(names.end(), group.Members.Here().begin(), group.Members.Here().end());
    const std::map<std::string, int> found = Search(d + PathDelim + "*", row.Attr);
    EXPECT_EQ(NamesOf(found), Sorted(names));
    // The word returned is the full one, not masked by the filter.
    for (const auto& [name, attr] : found) EXPECT_EQ(attr, EveryKindAttr.at(name)) << name;
  }
}

TEST(DirectorySearch, MasksMatchByCharacterAndEachSystemsCase) {
  const TTempDir temp;
  const std::string dir = temp.Path();
  for (const std::string& name : MaskFiles.Here()) MakeFile(dir + PathDelim + name);
  for (const std::string& locale : MaskLocales.Here()) {
    SCOPED_TRACE(locale);
    const TProcessLocale inLocale(locale.c_str());
    for (const TMaskRow& row : MaskRows()) {
      if (!row.Names.RunsHere()) continue;
      SCOPED_TRACE(row.Case);
      EXPECT_EQ(NamesOf(Search(dir + PathDelim + row.Mask, faAnyFile)), Sorted(row.Names.Here()));
    }
  }
}

}  // namespace
