// UTF-8 inside the program, UTF-16 at the system's calls: the one conversion
// between the two for the Windows run-time and back end, so that all of them
// agree on what a well-formed character is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Each byte that starts no well-formed character becomes U+FFFD.
std::wstring WideOf(std::string_view Text);
// Nothing unless all of Text is well-formed UTF-8.
std::optional<std::wstring> StrictWideOf(std::string_view Text);
// A surrogate without its pair becomes U+FFFD.
std::string Utf8Of(std::wstring_view Text);
// The bytes of the well-formed character at the front of Text; 0 when Text is
// empty or starts with a byte that begins none (overlong forms and surrogates
// included).
std::size_t Utf8CharLength(std::string_view Text);
