// UTF-8 inside the program, UTF-16 at the system's calls.
#pragma once

#include <string>
#include <string_view>

std::wstring WideOf(std::string_view Text);
std::string Utf8Of(std::wstring_view Text);
