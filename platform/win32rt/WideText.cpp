/*
 * Converts between UTF-8 and UTF-16 one code point at a time. DecodeFront alone decides what a
 * well-formed character is: WideOf, StrictWideOf and Utf8CharLength go through it and differ only
 * in what they make of a refusal. The two appenders encode without checking, so their callers hand
 * them valid code points or the replacement.
 */
#include "platform/win32rt/WideText.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

struct TCharacter {
  char32_t Code = 0;
  std::size_t Length = 0;  // 0: no well-formed character
};

TCharacter DecodeFront(std::string_view Text) {
  if (Text.empty()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t code = 0, least = 0;
  // C0 and C1 could only lead overlong two-byte forms, and F5 to FF lead beyond U+10FFFF, so they
  // count as no lead at all.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07, least = 0x10000;
  else return {};
  if (Text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = code << 6 | (byte(i) & 0x3F);
  }
  // The lead alone doesn't settle it: E0 80 AF decodes to 0x2F, below 0x800 and so overlong, and
  // ED A0 80 to the surrogate 0xD800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

void AppendUtf16(std::wstring& Out, char32_t Code) {
  if (Code < 0x10000) {
    Out.push_back(static_cast<wchar_t>(Code));
    return;
  }
  // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give
  // DE00.
  Code -= 0x10000;
  Out.push_back(static_cast<wchar_t>(0xD800 + (Code >> 10)));
  Out.push_back(static_cast<wchar_t>(0xDC00 + (Code & 0x3FF)));
}

void AppendUtf8(std::string& Out, char32_t Code) {
  const auto put = [&](std::uint32_t Byte) { Out.push_back(static_cast<char>(Byte)); };
  if (Code < 0x80) {
    put(Code);
  } else if (Code < 0x800) {
    put(0xC0 | Code >> 6);
    put(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    put(0xE0 | Code >> 12);
    put(0x80 | (Code >> 6 & 0x3F));
    put(0x80 | (Code & 0x3F));
  } else {
    put(0xF0 | Code >> 18);
    put(0x80 | (Code >> 12 & 0x3F));
    put(0x80 | (Code >> 6 & 0x3F));
    put(0x80 | (Code & 0x3F));
  }
}

}  // namespace

std::wstring WideOf(std::string_view Text) {
  std::wstring wide;
  wide.reserve(Text.size());
  while (!Text.empty()) {
    const TCharacter character = DecodeFront(Text);
    AppendUtf16(wide, character.Length ? character.Code : Replacement);
    // Stepping one byte past a refusal lets decoding resume at the next lead; a cut-off E2 82 so
    // gives two replacements.
    Text.remove_prefix(character.Length ? character.Length : 1);
  }
  return wide;
}

std::optional<std::wstring> StrictWideOf(std::string_view Text) {
  std::wstring wide;
  wide.reserve(Text.size());
  while (!Text.empty()) {
    const TCharacter character = DecodeFront(Text);
    if (!character.Length) return std::nullopt;
    AppendUtf16(wide, character.Code);
    Text.remove_prefix(character.Length);
  }
  return wide;
}

std::string Utf8Of(std::wstring_view Text) {
  std::string narrow;
  narrow.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(Text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < Text.size()) {
      const char32_t low = static_cast<char16_t>(Text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(narrow, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        // Steps over the low half; the loop's own increment takes the high one.
        ++i;
        continue;
      }
    }
    AppendUtf8(narrow, unit >= 0xD800 && unit <= 0xDFFF ? Replacement : unit);
  }
  return narrow;
}

std::size_t Utf8CharLength(std::string_view Text) {
  return DecodeFront(Text).Length;
}
