// Host name conversion through libidn2, on both systems: one version, one call, one answer.
#include "platform/Idna.h"

#include <idn2.h>

#include <cstdlib>
#include <memory>

std::string HostNameToAscii(const std::string& Name) {
  // The resolver would read only up to a zero byte; such a name is left as it is.
  if (Name.find('\0') != std::string::npos) return Name;
  char* converted = nullptr;
  if (idn2_to_ascii_8z(Name.c_str(), &converted, IDN2_NONTRANSITIONAL) != IDN2_OK) return Name;
  const std::unique_ptr<char, decltype(&idn2_free)> owner(converted, &idn2_free);
  return converted;
}
