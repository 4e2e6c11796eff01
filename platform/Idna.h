// Internationalised host names: the ASCII form the system's resolver knows.
#pragma once

#include <string>

// The ASCII form of Name by IDNA 2008 with the UTS #46 mapping,
// non-transitional ("ПРИМЕР.рф" gives "xn--e1afmkfd.xn--p1ai"); Name
// unchanged when it cannot be converted. Name is UTF-8.
std::string HostNameToAscii(const std::string& Name);
