// The file-name rules of platform/SysUtils.h, the same on every system but for
// its delimiters (PathDelimiters).
#include "platform/SysUtils.h"

#include <cstring>

namespace {

bool IsPathDelimiter(char C) {
  // strchr also finds the string's closing zero, so '\0' is ruled out first.
  return C != '\0' && std::strchr(PathDelimiters, C) != nullptr;
}

}  // namespace

std::string ExtractFileDir(const std::string& FileName) {
  const std::size_t delim = FileName.find_last_of(PathDelimiters);
  if (delim == std::string::npos) return "";
  // A leading delimiter, or one after another, stays: with '/' as PathDelim, "/usr" gives "/" but
  // "/usr/lib" gives "/usr".
  const bool dropDelim = delim > 0 && FileName[delim] == PathDelim && !IsPathDelimiter(FileName[delim - 1]);
  return FileName.substr(0, dropDelim ? delim : delim + 1);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension) {
  const std::size_t dot = FileName.rfind('.');
  const std::size_t delim = FileName.find_last_of(PathDelimiters);
  // A dot before the last delimiter belongs to a directory: "a.b/c" with ".txt" becomes
  // "a.b/c.txt".
  if (dot == std::string::npos || (delim != std::string::npos && delim > dot)) return FileName + Extension;
  return FileName.substr(0, dot) + Extension;
}

int TDirEntry::Attr() const {
  if (!FComplete) return FKnown;
  // Runs at the first call only; later calls return the kept result.
  if (!FAttr) FAttr = FComplete(*this, FListing);
  return *FAttr;
}
