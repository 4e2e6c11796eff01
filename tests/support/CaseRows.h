// Upper- and lower-casing rows for both programs: the Linux tests run them in
// every locale, the Windows tests through CharUpperBuffW and CharLowerBuffW
// under Wine. Where the two systems answer otherwise a row gives both answers,
// and README lists those rows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What each system gives: one text for both, or Linux's and Windows' own.
struct TOnEach {
  TOnEach(const char* Both) : Linux(Both), Windows(Both) {}
  TOnEach(const char* OnLinux, const char* OnWindows) : Linux(OnLinux), Windows(OnWindows) {}
  const std::string& Here() const {
#ifdef _WIN32
    return Windows;
#else
    return Linux;
#endif
  }
  bool Differs() const { return Linux != Windows; }
  std::string Linux;
  std::string Windows;
};

// The process locales the rows run in. On Linux neither the environment's
// locale nor the process's changes the mapping: Unicode's, on UTF-8 text, as
// Windows upper-cases in every locale (an unknown locale leaves the process
// in "C"). On Windows the system maps, whatever the C library's locale.
struct TLocalesOnEach {
  const std::vector<const char*>& Here() const {
#ifdef _WIN32
    return Windows;
#else
    return Linux;
#endif
  }
  std::vector<const char*> Linux;
  std::vector<const char*> Windows;
};

inline const TLocalesOnEach CaseLocales = {
    {"C", "C.UTF-8", "ru_RU.UTF-8", "ru_RU.KOI8-R", "tr_TR.UTF-8", "xx_XX.UTF-8"}, {"C"}};

struct TCaseRow {
  const char* Case;
  std::string Text;
  TOnEach Upper;
  TOnEach Lower;
};

inline const std::vector<TCaseRow>& CaseRows() {
  static const std::vector<TCaseRow> rows = {
      {"ascii", "Hello, World 42!", "HELLO, WORLD 42!", "hello, world 42!"},
      {"cyrillic", "Привет, ЁЛКА щ Ўі", "ПРИВЕТ, ЁЛКА Щ ЎІ", "привет, ёлка щ ўі"},
      {"greek_with_tonos", "Αλφάβητο ωμέγα ΐ", "ΑΛΦΆΒΗΤΟ ΩΜΈΓΑ ΐ", "αλφάβητο ωμέγα ΐ"},
      {"latin1_letters", "àéîõüçñÿ ÀÉÎÕÜÇÑþ", "ÀÉÎÕÜÇÑŸ ÀÉÎÕÜÇÑÞ", "àéîõüçñÿ àéîõüçñþ"},
      {"latin_extended", "ąčęőű ĄČĘŐŰ", "ĄČĘŐŰ ĄČĘŐŰ", "ąčęőű ąčęőű"},
      // The Turkish locale's rules never apply: i stays I's, İ and ı keep their form.
      {"turkish_dotted_i", "iİ", "Iİ", "iİ"},
      {"turkish_dotless_i", "ıI", "ıI", "ıi"},
      // No one character is ß's capital; ẞ lowers to ß on Linux only.
      {"sharp_s", "straße ẞ", "STRAßE ẞ", {"straße ß", "straße ẞ"}},
      {"final_sigma", "λόγος ΟΔΟΣ", {"ΛΌΓΟΣ ΟΔΟΣ", "ΛΌΓΟς ΟΔΟΣ"}, "λόγος οδοσ"},
      // Titlecase digraphs: Linux maps them both ways, Windows keeps them.
      {"titlecase_digraphs", "\u01C5\u01C8\u01CB\u01F2 \u01C6\u01C4",
       {"\u01C4\u01C7\u01CA\u01F1 \u01C4\u01C4", "\u01C5\u01C8\u01CB\u01F2 \u01C4\u01C4"},
       {"\u01C6\u01C9\u01CC\u01F3 \u01C6\u01C6", "\u01C5\u01C8\u01CB\u01F2 \u01C6\u01C6"}},
      // Small letters whose capital lowers to another letter: micro, long s,
      // long s with dot, ypogegrammeni, prosgegrammeni.
      {"one_way_small_letters", "\u00B5\u017F\u1E9B\u0345\u1FBE",
       {"\u039CS\u1E60\u0399\u0399", "\u00B5\u017F\u1E9B\u0345\u1FBE"}, "\u00B5\u017F\u1E9B\u0345\u1FBE"},
      {"greek_symbol_forms", "\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F5",
       {"\u0392\u0398\u03A6\u03A0\u039A\u03A1\u0395", "\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F5"},
       "\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F5"},
      {"cyrillic_historic_forms", "\u1C80\u1C84\u1C88", {"\u0412\u0422\uA64A", "\u1C80\u1C84\u1C88"},
       "\u1C80\u1C84\u1C88"},
      // Capitals whose small letter upper-cases to another one: Kelvin,
      // Angstrom and Ohm signs, the capital theta symbol.
      {"one_way_capitals", "\u212A\u212B\u2126\u03F4", "\u212A\u212B\u2126\u03F4",
       {"k\u00E5\u03C9\u03B8", "\u212A\u212B\u2126\u03F4"}},
      {"outside_the_basic_plane", "a\U0001F600b \U00010428\U00010400", "A\U0001F600B \U00010400\U00010400",
       "a\U0001F600b \U00010428\U00010428"},
      {"bytes_that_are_no_character_pass", "a\xFF" "b\xD0", "A\xFF" "B\xD0", "a\xFF" "b\xD0"},
      {"overlong_and_surrogate_forms_pass", "a\xC0\xAF" "b\xED\xA0\x80", "A\xC0\xAF" "B\xED\xA0\x80",
       "a\xC0\xAF" "b\xED\xA0\x80"},
      {"cut_short_character_passes", "ab\xE2\x82", "AB\xE2\x82", "ab\xE2\x82"},
      {"empty", "", "", ""},
  };
  return rows;
}

struct TCharLengthRow {
  const char* Case;
  std::string Text;
  std::size_t Index;
  std::size_t Length;
};

inline const std::vector<TCharLengthRow>& CharLengthRows() {
  static const std::vector<TCharLengthRow> rows = {
      {"ascii", "ab", 1, 1},
      {"cyrillic_two_bytes", "\u0416x", 0, 2},
      {"three_bytes", "\u20AC", 0, 3},
      {"outside_the_basic_plane", "\U0001F600", 0, 4},
      {"byte_that_starts_none", "\xFF" "a", 0, 1},
      {"inside_a_character", "\u0416", 1, 1},
      {"cut_short", "\xD0", 0, 1},
      {"overlong_form", "\xC0\xAF", 0, 1},
      {"surrogate", "\xED\xA0\x80", 0, 1},
      {"past_the_end", "a", 1, 0},
  };
  return rows;
}
