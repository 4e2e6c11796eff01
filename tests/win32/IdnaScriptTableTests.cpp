// veskari.exe's libidn2 carries a smaller script table than libunistring's
// (packaging/windows/libidn2-scripts.sh). libidn2's calls of uc_script are
// routed here (the link wraps the symbol), to the changed table or to the
// original one, and every code point is converted through both: each
// conversion must give the same code and the same text.
#include <gtest/gtest.h>
#include <idn2.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// libunistring's uc_script_t, whose name is all libidn2 reads.
struct TScript {
  unsigned int Intervals;
  const void* Interval;
  const char* Name;
};

bool UseOriginal = false;
unsigned long OriginalCalls = 0;
unsigned long ChangedCalls = 0;

}  // namespace

extern "C" {
const TScript* __real_uc_script(std::uint32_t Code);
const TScript* veskari_original_uc_script(std::uint32_t Code);

const TScript* __wrap_uc_script(std::uint32_t Code) {
  if (UseOriginal) {
    ++OriginalCalls;
    return veskari_original_uc_script(Code);
  }
  ++ChangedCalls;
  return __real_uc_script(Code);
}
}

namespace {

std::string Utf8(const std::u32string& Text) {
  std::string out;
  for (const char32_t c : Text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A conversion's code and text, as one string to compare.
std::string Answer(int Code, char* Text) {
  std::string answer = std::to_string(Code) + ":" + (Text ? Text : "");
  idn2_free(Text);
  return answer;
}

// The program's own call (platform/idna/Idna.cpp).
std::string Lookup(const std::string& Label) {
  char* converted = nullptr;
  const int code = idn2_to_ascii_8z(Label.c_str(), &converted, IDN2_NONTRANSITIONAL);
  return Answer(code, converted);
}

// Registration, which applies the rules that ask for a script.
std::string Register(const std::string& Label) {
  uint8_t* converted = nullptr;
  const int code = idn2_register_u8(reinterpret_cast<const uint8_t*>(Label.c_str()), nullptr, &converted, 0);
  return Answer(code, reinterpret_cast<char*>(converted));
}

struct TContextRow {
  const char* Case;
  std::string (*Convert)(const std::string&);
  std::u32string Before;
  std::u32string After;
};

const std::vector<TContextRow>& ContextRows() {
  static const std::vector<TContextRow> rows{
      {"the program's lookup of the code point alone", Lookup, U"", U""},
      {"registration of the code point alone", Register, U"", U""},
      {"registration after a Greek keraia, which needs a Greek letter next", Register, U"\u0375", U""},
      {"registration before a Hebrew geresh, which needs a Hebrew letter before", Register, U"", U"\u05F3"},
      {"registration before a Hebrew gershayim, which needs a Hebrew letter before", Register, U"", U"\u05F4"},
      {"registration after a katakana middle dot, which needs Hiragana, Katakana or Han", Register,
       U"\u30FB", U""},
      {"the program's lookup after a Greek keraia", Lookup, U"\u0375", U""},
  };
  return rows;
}

void PrintTo(const TContextRow& Row, std::ostream* Out) { *Out << Row.Case; }

class TScriptTable : public ::testing::TestWithParam<TContextRow> {};

TEST_P(TScriptTable, EveryCodePointConvertsAsWithTheOriginalTable) {
  const TContextRow& row = GetParam();
  const unsigned long originalBefore = OriginalCalls;
  const unsigned long changedBefore = ChangedCalls;
  unsigned long compared = 0;
  int differences = 0;
  // Every Unicode scalar value but NUL, which would end the text.
  for (char32_t code = 1; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::string label = Utf8(row.Before + code + row.After);
    UseOriginal = true;
    const std::string original = row.Convert(label);
    UseOriginal = false;
    const std::string changed = row.Convert(label);
    ++compared;
    if (changed != original && ++differences <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(code) << ": " << changed << " instead of "
                    << original;
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(compared, 0x10FFFFul - 0x800);
  // Both tables were asked alike, as often as the row's rules asked.
  EXPECT_EQ(ChangedCalls - changedBefore, OriginalCalls - originalBefore);
}

INSTANTIATE_TEST_SUITE_P(IdnaScripts, TScriptTable, ::testing::ValuesIn(ContextRows()),
                         [](const ::testing::TestParamInfo<TContextRow>& info) {
                           std::string name;
                           for (const char* c = info.param.Case; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// The rows above reach the table: each rule's verdict turns on the script.
struct TRuleRow {
  const char* Case;
  std::u32string Label;
  int Code;
};

TEST(ScriptRules, RegistrationTurnsOnTheScriptWithTheChangedTable) {
  const std::vector<TRuleRow> rows{
      {"keraia before alpha", U"\u0375\u03B1", IDN2_OK},
      {"keraia before a Latin letter", U"\u0375a", IDN2_CONTEXTO},
      {"alef before geresh", U"\u05D0\u05F3", IDN2_OK},
      {"Latin letter before geresh", U"a\u05F3", IDN2_CONTEXTO},
      {"middle dot with a Han character", U"\u30FB\u4E00", IDN2_OK},
      {"middle dot with a hiragana", U"\u30FB\u3042", IDN2_OK},
      {"middle dot with a katakana", U"\u30FB\u30A2", IDN2_OK},
      {"middle dot with a Latin letter", U"\u30FBa", IDN2_CONTEXTO},
  };
  const unsigned long before = ChangedCalls;
  for (const TRuleRow& row : rows) {
    SCOPED_TRACE(row.Case);
    uint8_t* converted = nullptr;
    EXPECT_EQ(idn2_register_u8(reinterpret_cast<const uint8_t*>(Utf8(row.Label).c_str()), nullptr, &converted, 0),
              row.Code);
    idn2_free(converted);
  }
  EXPECT_GT(ChangedCalls, before);
}

}  // namespace
