// Odd, hostile and oversized input typed or pasted into the lookup window's
// fields: what reaches the resolver, what the other field shows, and that the
// cursor comes back. Resolved against the test DNS server.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/LookupWindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Wraps a value already in network order, as the observer records it, so no bytes are swapped
// before inet_ntoa prints it in a failure message.
in_addr AddressOf(std::uint32_t Value) {
  in_addr address{};
  address.S_un.S_addr = Value;
  return address;
}

using namespace std::string_literals;

// QLineEdit's own limit, which the window keeps.
constexpr std::size_t EditLimit = 32767;
// Longer than the limit, to see it applied.
constexpr std::size_t TooLong = 40000;

// Typed text reaches the edit one key press per character, while pasted text goes through the
// clipboard and the edit's own paste handling. The rows with control characters, line breaks, NULs
// or oversized text are pasted.
enum class TEntry { Typed, Pasted };

// Shared by the name and address tests: it enters text as a user would and checks what a single
// lookup did to the cursor. The observer records the resolver calls that the tests then inspect.
class BadInput : public TLookupWindowTest {
protected:
  // The clipboard belongs to the whole application, so text left by a pasted row would otherwise
  // still be there for the next test.
  void TearDown() override {
    TLookupWindowTest::TearDown();
    QGuiApplication::clipboard()->clear();
  }

  // Types each character as a key press carrying it, as a keyboard with the
  // right layout would; or pastes the whole text with Ctrl+V.
  static void Enter(TEdit* edit, TEntry entry, const std::string& utf8) {
    edit->SetFocus();
    QWidget* widget = NativeWidget(edit);
    // The length is passed explicitly so that an embedded NUL does not end the text:
    // "trio.veskari.test\0junk" goes in as 22 characters, not 17.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (entry == TEntry::Pasted) {
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
      return;
    }
    // Walks code points rather than UTF-16 units, so an emoji outside the basic plane arrives as
    // one key press and not as two surrogate halves.
    for (const char32_t codePoint : text.toUcs4()) {
      // Printable ASCII fits the char overload of keyClick, which works out the key by itself.
      // Everything else needs the key and its text given separately.
      if (codePoint >= 0x20 && codePoint < 0x7F) {
        QTest::keyClick(widget, static_cast<char>(codePoint));
      } else {
        // Qt numbers its letter keys by the upper-case character, so é (U+00E9) is pressed as key
        // U+00C9. The text passed with the event keeps the original case, and that is what the
        // edit inserts.
        const auto key = static_cast<Qt::Key>(QChar::toUpper(codePoint));
        QTest::sendKeyEvent(QTest::Click, widget, key, QString::fromUcs4(&codePoint, 1), Qt::NoModifier);
      }
    }
  }

  // Needs the caller to have set crIBeam before starting the lookup. The ASSERT leaves only this
  // helper, not the test that called it, which is why callers check that Calls is not empty before
  // they index it.
  void ExpectOneCallWithCursorKept() {
    ASSERT_EQ(Observer.Calls.size(), 1u);
    EXPECT_EQ(Observer.Calls[0].CursorDuring, crHourGlass);
    // Compares with the cursor the caller chose, so putting back some fixed default instead of the
    // previous cursor would fail here.
    EXPECT_EQ(Screen->Cursor(), crIBeam);
  }

  TResolverObserver Observer;
};

// One row follows a text through its stages: entered, held by the field, handed to the resolver,
// answered. The texts are std::string rather than char pointers so that a row can hold a NUL.
struct TNameCase {
  const char* Case;
  TEntry Entry;
  std::string Input;
  std::string Field;     // what Edit1 holds after the entry
  std::string Resolved;  // what reaches gethostbyname
  std::string Expected;  // Edit2 afterwards
};

// GoogleTest prints a parameter through this operator, so a failing row is reported by its short
// name instead of by texts that may run to 40000 characters.
std::ostream& operator<<(std::ostream& out, const TNameCase& row) { return out << row.Case; }

class NameInput : public BadInput, public testing::WithParamInterface<TNameCase> {};

// Enters the text in Edit1, starts the lookup with Return and compares both ends of the call: the
// name the observer saw and the answer in Edit2.
TEST_P(NameInput, ReachesTheResolverAsTheFieldHoldsIt) {
  const TNameCase& row = GetParam();
  Enter(Window->Edit1, row.Entry, row.Input);
  // Stops the row here if the field holds something else, since the later expectations would then
  // be about a different input.
  ASSERT_EQ(Window->Edit1->Text(), row.Field);
  // Many rows expect an empty answer. With a marker in the field first, an empty Edit2 proves that
  // the lookup cleared it, not merely that nothing was written.
  Window->Edit2->SetText("stale");
  Screen->SetCursor(crIBeam);
  QTest::keyClick(NativeWidget(Window->Edit1), Qt::Key_Return);

  ExpectOneCallWithCursorKept();
  if (!Observer.Calls.empty()) {
    // The name may differ from the field. For "user@" and 40000 d's, the field keeps 5 + 32762 =
    // 32767 characters, and the resolver is expected to get "mail." followed by 255 d's.
    EXPECT_EQ(Observer.Calls[0].Name, row.Resolved);
  }
  EXPECT_EQ(Window->Edit2->Text(), row.Expected);
  // Whatever form the name took on its way to the resolver, ASCII or with "mail." in front, the
  // user's own text must stay as it was entered.
  EXPECT_EQ(Window->Edit1->Text(), row.Field);
}

// glibc answers dotted numbers itself (a leading 0 is octal, so 010 is 8) and
// refuses names that are not valid host names without asking the server.
INSTANTIATE_TEST_SUITE_P(
    Edit1, NameInput,
    testing::Values(
        TNameCase{"empty_is_this_machine", TEntry::Typed, "", "", "veskari-test", "127.0.1.1"},
        TNameCase{"blanks_only", TEntry::Typed, "   ", "   ", "   ", ""},
        TNameCase{"control_characters", TEntry::Pasted, "trio\x01\x07\x1b\x7f.veskari.test",
                  "trio\x01\x07\x1b\x7f.veskari.test", "trio\x01\x07\x1b\x7f.veskari.test", ""},
        // A paste keeps its first line, as a one-line edit keeps it.
        TNameCase{"name_then_tab_and_line_break", TEntry::Pasted, "trio.veskari.test\t\r\n",
                  "trio.veskari.test\t", "trio.veskari.test\t", ""},
        TNameCase{"name_then_line_break", TEntry::Pasted, "trio.veskari.test\n", "trio.veskari.test",
                  "trio.veskari.test", "127.0.2.1"},
        // The resolver takes the name as zero-terminated text.
        TNameCase{"name_then_nul_and_more", TEntry::Pasted, "trio.veskari.test\0junk"s,
                  "trio.veskari.test\0junk"s, "trio.veskari.test", "127.0.2.1"},
        TNameCase{"longer_than_the_field", TEntry::Pasted, std::string(TooLong, 'a'),
                  std::string(EditLimit, 'a'), std::string(EditLimit, 'a'), ""},
        TNameCase{"email_longer_than_the_field", TEntry::Pasted, "user@" + std::string(TooLong, 'd'),
                  "user@" + std::string(EditLimit - 5, 'd'), "mail." + std::string(255, 'd'), ""},
        // Unicode names go in their ASCII form; one that has none goes as typed.
        TNameCase{"cyrillic", TEntry::Typed, "пример.испытание", "пример.испытание", "xn--e1afmkfd.xn--80akhbyknj4f",
                  ""},
        TNameCase{"latin_accents", TEntry::Typed, "café.veskari.test", "café.veskari.test", "xn--caf-dma.veskari.test",
                  ""},
        TNameCase{"cyrillic_with_an_answer", TEntry::Typed, "Пример.рф", "Пример.рф", "xn--e1afmkfd.xn--p1ai",
                  "127.0.10.1"},
        TNameCase{"cjk_and_emoji", TEntry::Typed, "日本😀.test", "日本😀.test", "日本😀.test", ""},
        // The mapping makes fullwidth digits the address they show.
        TNameCase{"fullwidth_digits", TEntry::Typed, "１２７.０.２.１", "１２７.０.２.１", "127.0.2.1", "127.0.2.1"},
        TNameCase{"self_between_blanks", TEntry::Typed, " Self ", " Self ", " Self ", ""},
        TNameCase{"self_then_blanks", TEntry::Typed, "Self  ", "Self  ", "Self  ", ""},
        TNameCase{"at_sign_alone", TEntry::Typed, "@", "@", "mail.", ""},
        TNameCase{"two_at_signs", TEntry::Typed, "@@", "@@", "mail.@", ""},
        TNameCase{"user_and_at_sign", TEntry::Typed, "a@", "a@", "mail.", ""},
        TNameCase{"at_sign_and_domain", TEntry::Typed, "@b", "@b", "mail.b", "127.0.8.2"},
        TNameCase{"shortened_address", TEntry::Typed, "127.1", "127.1", "127.1", "127.0.0.1"},
        TNameCase{"hexadecimal_part", TEntry::Typed, "0x7f.1", "0x7f.1", "0x7f.1", ""},
        TNameCase{"leading_zeros_are_octal", TEntry::Typed, "192.000.002.010", "192.000.002.010", "192.000.002.010",
                  "192.0.2.8"},
        TNameCase{"address_then_junk", TEntry::Typed, "192.0.2.65 junk", "192.0.2.65 junk", "192.0.2.65 junk", ""},
        TNameCase{"all_ones", TEntry::Typed, "255.255.255.255", "255.255.255.255", "255.255.255.255",
                  "255.255.255.255"},
        TNameCase{"five_parts", TEntry::Typed, "1.2.3.4.5", "1.2.3.4.5", "1.2.3.4.5", ""},
        TNameCase{"ipv6_loopback", TEntry::Typed, "::1", "::1", "::1", ""}),
    [](const auto& info) { return std::string(info.param.Case); });

// The reverse direction of TNameCase: text goes into Edit2, a number reaches the resolver and a
// host name comes back in Edit1.
struct TAddressCase {
  const char* Case;
  TEntry Entry;
  std::string Input;
  std::string Field;     // what Edit2 holds after the entry
  // The rows fill this from inet_addr or INADDR_NONE, so it compares directly with the recorded
  // address without any byte swapping.
  std::uint32_t Looked;  // what reaches gethostbyaddr, network order
  std::string Expected;  // Edit1 afterwards
};

std::ostream& operator<<(std::ostream& out, const TAddressCase& row) { return out << row.Case; }

class AddressInput : public BadInput, public testing::WithParamInterface<TAddressCase> {};

// Mirrors the name test with the fields exchanged and Button2 in place of Return. A text that
// cannot be read still has to cause one call, made with INADDR_NONE, and leave Edit1 empty.
TEST_P(AddressInput, IsLookedUpAsInetAddrReadsIt) {
  const TAddressCase& row = GetParam();
  Enter(Window->Edit2, row.Entry, row.Input);
  ASSERT_EQ(Window->Edit2->Text(), row.Field);
  // As in the name test, the marker tells a cleared field from one that was never touched.
  Window->Edit1->SetText("stale");
  Screen->SetCursor(crIBeam);
  QTest::mouseClick(NativeWidget(Window->Button2), Qt::LeftButton);

  ExpectOneCallWithCursorKept();
  if (!Observer.Calls.empty()) {
    // A mismatch would print as two bare integers, so the dotted form of the address is added to
    // the message.
    EXPECT_EQ(Observer.Calls[0].Address, row.Looked)
        << "looked up " << inet_ntoa(AddressOf(Observer.Calls[0].Address));
  }
  EXPECT_EQ(Window->Edit1->Text(), row.Expected);
  EXPECT_EQ(Window->Edit2->Text(), row.Field);
}

// inet_addr stops at the first blank or line break and ignores what follows;
// a text it cannot read is the all-ones address, like "255.255.255.255".
INSTANTIATE_TEST_SUITE_P(
    Edit2, AddressInput,
    testing::Values(
        TAddressCase{"empty", TEntry::Typed, "", "", INADDR_NONE, ""},
        TAddressCase{"blanks_only", TEntry::Typed, "   ", "   ", INADDR_NONE, ""},
        TAddressCase{"control_characters", TEntry::Pasted, "\x01\x07\x1b\x7f", "\x01\x07\x1b\x7f", INADDR_NONE, ""},
        TAddressCase{"address_then_tab_and_line_break", TEntry::Pasted, "127.0.2.1\t\r\n", "127.0.2.1\t",
                     inet_addr("127.0.2.1"), "trio.veskari.test"},
        TAddressCase{"address_then_nul_and_more", TEntry::Pasted, "127.0.2.1\0" "9"s, "127.0.2.1\0" "9"s,
                     inet_addr("127.0.2.1"), "trio.veskari.test"},
        TAddressCase{"longer_than_the_field", TEntry::Pasted, std::string(TooLong, '1'),
                     std::string(EditLimit, '1'), INADDR_NONE, ""},
        TAddressCase{"address_then_filler_to_the_limit", TEntry::Pasted, "127.0.2.1 " + std::string(TooLong, 'x'),
                     "127.0.2.1 " + std::string(EditLimit - 10, 'x'), inet_addr("127.0.2.1"), "trio.veskari.test"},
        TAddressCase{"cyrillic", TEntry::Typed, "сто.ноль.два.один", "сто.ноль.два.один", INADDR_NONE, ""},
        TAddressCase{"fullwidth_digits", TEntry::Typed, "１２７.０.２.１", "１２７.０.２.１", INADDR_NONE, ""},
        TAddressCase{"self", TEntry::Typed, "Self", "Self", INADDR_NONE, ""},
        TAddressCase{"self_between_blanks", TEntry::Typed, " Self ", " Self ", INADDR_NONE, ""},
        TAddressCase{"at_sign_alone", TEntry::Typed, "@", "@", INADDR_NONE, ""},
        TAddressCase{"two_at_signs", TEntry::Typed, "@@", "@@", INADDR_NONE, ""},
        TAddressCase{"user_and_at_sign", TEntry::Typed, "a@", "a@", INADDR_NONE, ""},
        TAddressCase{"at_sign_and_domain", TEntry::Typed, "@b", "@b", INADDR_NONE, ""},
        TAddressCase{"shortened_address", TEntry::Typed, "127.1", "127.1", inet_addr("127.0.0.1"), "localhost"},
        TAddressCase{"hexadecimal_part", TEntry::Typed, "0x7f.1", "0x7f.1", inet_addr("127.0.0.1"), "localhost"},
        TAddressCase{"leading_zeros_are_octal", TEntry::Typed, "192.000.002.010", "192.000.002.010",
                     inet_addr("192.0.2.8"), "octal.veskari.test"},
        TAddressCase{"address_then_junk", TEntry::Typed, "192.0.2.65 junk", "192.0.2.65 junk",
                     inet_addr("192.0.2.65"), "sixty-five.veskari.test"},
        TAddressCase{"all_ones", TEntry::Typed, "255.255.255.255", "255.255.255.255", INADDR_NONE, ""},
        TAddressCase{"five_parts", TEntry::Typed, "1.2.3.4.5", "1.2.3.4.5", INADDR_NONE, ""},
        TAddressCase{"ipv6_loopback", TEntry::Typed, "::1", "::1", INADDR_NONE, ""}),
    [](const auto& info) { return std::string(info.param.Case); });

// Fills each field to exactly the limit, then tries one more typed character and two more pasted
// ones. The digits differ, so a failure shows which entry got in and whether it displaced any of
// the 7s.
TEST_F(BadInput, FieldsKeepAtMostTheEditsLimit) {
  for (TEdit* edit : {Window->Edit1, Window->Edit2}) {
    // Both fields run through the same lines, so the trace names the one that failed.
    SCOPED_TRACE(edit->Name());
    Enter(edit, TEntry::Pasted, std::string(EditLimit, '7'));
    Enter(edit, TEntry::Typed, "8");
    Enter(edit, TEntry::Pasted, "99");
    EXPECT_EQ(edit->Text(), std::string(EditLimit, '7'));
  }
  // No Return or button click was sent, so entering text alone must not start a lookup.
  EXPECT_TRUE(Observer.Calls.empty());
}

}  // namespace
