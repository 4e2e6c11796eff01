// Unicode names for both programs' lookups against the test zone, each with
// the ASCII form that must reach the resolver and the answer. The names tell
// IDNA 2008 with UTS #46 (non-transitional) from IDNA 2003: where the older
// standard gives another ASCII form, the zone answers that form with another
// address (tests/dns/zone.conf), so a lookup that took it shows a wrong answer.
// A name IDNA 2008 refuses goes to the resolver as typed and finds nothing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct TIdnaRow {
  const char* Case;
  std::string Name;
  std::string Ascii;    // what reaches the resolver
  std::string Address;  // the lookup's answer; empty: it fails
};

inline std::ostream& operator<<(std::ostream& Out, const TIdnaRow& Row) { return Out << Row.Case; }

inline const std::vector<TIdnaRow>& IdnaRows() {
  static const std::vector<TIdnaRow> rows = {
      {"cyrillic_name", "пример.рф", "xn--e1afmkfd.xn--p1ai", "127.0.10.1"},
      {"cyrillic_capitals_mapped", "ПРИМЕР.рф", "xn--e1afmkfd.xn--p1ai", "127.0.10.1"},
      // IDNA 2003: "fass".
      {"sharp_s_kept", "faß.veskari.test", "xn--fa-hia.veskari.test", "127.0.10.2"},
      // The capital sharp s maps to "ss" by both.
      {"capital_sharp_s_is_ss", "FAẞ.veskari.test", "fass.veskari.test", "127.0.10.3"},
      // IDNA 2003: the final sigma becomes σ, xn--nxasmq6b.
      {"final_sigma_kept", "βόλος.veskari.test", "xn--nxasmm1c.veskari.test", "127.0.11.1"},
      {"capital_sigma_is_sigma", "ΒΌΛΟΣ.veskari.test", "xn--nxasmq6b.veskari.test", "127.0.11.2"},
      {"capitals_of_every_label_lowered", "BÜCHER.Veskari.TEST", "xn--bcher-kva.veskari.test", "127.0.11.3"},
      {"full_width_letters_mapped", "ｂüｃｈｅｒ.veskari.test", "xn--bcher-kva.veskari.test", "127.0.11.3"},
      {"ideographic_full_stop_separates", "пример。рф", "xn--e1afmkfd.xn--p1ai", "127.0.10.1"},
      {"full_width_full_stop_separates", "пример．рф", "xn--e1afmkfd.xn--p1ai", "127.0.10.1"},
      {"soft_hyphen_dropped", "fa\u00ADß.veskari.test", "xn--fa-hia.veskari.test", "127.0.10.2"},
      // Joiners in the context that allows them are kept; IDNA 2003 drops them.
      {"zero_width_non_joiner_in_persian", "نامه\u200Cای.veskari.test", "xn--mgba3gch31f060k.veskari.test",
       "127.0.11.4"},
      {"zero_width_joiner_after_virama", "क्\u200Dष.veskari.test", "xn--11b2ezcw70k.veskari.test", "127.0.11.6"},
      // Refused by IDNA 2008; IDNA 2003 gives "ab", xn--n3h and xn----eha.
      {"zero_width_joiner_out_of_context_refused", "a\u200Db.veskari.test", "a\u200Db.veskari.test", ""},
      {"symbol_refused", "☃.veskari.test", "☃.veskari.test", ""},
      {"label_with_leading_hyphen_refused", "-ü.veskari.test", "-ü.veskari.test", ""},
      {"leading_combining_mark_refused", "\u0301a.veskari.test", "\u0301a.veskari.test", ""},
      {"mixed_directions_refused", "aא.veskari.test", "aא.veskari.test", ""},
  };
  return rows;
}
