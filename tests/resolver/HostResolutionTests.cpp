// The lookups against the real resolver answering from the test zone.
#include "platform/Forms.h"
#include "tests/support/IdnaRows.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/Sandbox.h"
#include "tools/HostResolution.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class HostResolution : public testing::Test {
protected:
  void SetUp() override {
    RequireSandbox();
    // A cursor other than the default shows that the lookup restores, not resets.
    Screen->SetCursor(crIBeam);
  }
  void TearDown() override { Screen->SetCursor(crDefault); }

  void ExpectCursorKept() {
    ASSERT_FALSE(Observer.Calls.empty());
    EXPECT_EQ(Observer.Calls.back().CursorDuring, crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crIBeam);
  }

  TResolverObserver Observer;
};

struct TForwardCase {
  const char* Case;
  std::string Name;
  std::string Resolved;  // what reaches the resolver
  std::string Expected;
};

std::ostream& operator<<(std::ostream& Out, const TForwardCase& Row) { return Out << Row.Case; }

class ForwardLookup : public HostResolution, public testing::WithParamInterface<TForwardCase> {};

TEST_P(ForwardLookup, GivesFirstAddressOfRewrittenName) {
  const TForwardCase& row = GetParam();
  EXPECT_EQ(HostToAddress(row.Name), row.Expected);
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Name, row.Resolved);
  ExpectCursorKept();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ForwardLookup,
    testing::Values(
        TForwardCase{"self_word_is_this_machine", "Self", "veskari-test", "127.0.1.1"},
        TForwardCase{"lower_case_self_is_a_name", "self", "self", "127.0.6.1"},
        TForwardCase{"upper_case_self_is_a_name", "SELF", "SELF", "127.0.6.1"},
        TForwardCase{"self_with_leading_blank", " Self", " Self", ""},
        TForwardCase{"self_with_trailing_blank", "Self ", "Self ", ""},
        TForwardCase{"first_of_three_in_server_order", "trio.veskari.test", "trio.veskari.test", "127.0.2.1"},
        TForwardCase{"mail_host_of_an_email_domain", "user@example.test", "mail.example.test", "127.0.3.25"},
        TForwardCase{"several_at_signs_keep_the_later_ones", "a@b@example.test", "mail.b@example.test", ""},
        TForwardCase{"trailing_at_sign_leaves_mail_alone", "user@", "mail.", ""},
        TForwardCase{"cname_chain_is_followed", "alias.veskari.test", "alias.veskari.test", "127.0.4.1"},
        TForwardCase{"answer_too_large_for_udp", "big.veskari.test", "big.veskari.test", "127.0.5.1"},
        TForwardCase{"name_without_address_record", "noaddr.veskari.test", "noaddr.veskari.test", ""},
        TForwardCase{"unknown_name", "missing.veskari.test", "missing.veskari.test", ""},
        TForwardCase{"hosts_file_answers_first", "localhost", "localhost", "127.0.0.1"},
        TForwardCase{"unicode_mail_domain_after_the_rule", "кто-то@пример.рф", "mail.xn--e1afmkfd.xn--p1ai",
                     "127.0.10.25"},
        TForwardCase{"ascii_form_typed_goes_unchanged", "xn--e1afmkfd.xn--p1ai", "xn--e1afmkfd.xn--p1ai",
                     "127.0.10.1"},
        TForwardCase{"windows_1251_bytes_go_as_they_are", "\xEF\xF0\xE8.test", "\xEF\xF0\xE8.test", ""},
#ifdef _WIN32
        // Windows Sockets answers the empty name with this machine's entry.
        TForwardCase{"empty_name_is_passed_unchanged", "", "", "127.0.1.1"}),
#else
        TForwardCase{"empty_name_is_passed_unchanged", "", "", ""}),
#endif
    [](const auto& Info) { return std::string(Info.param.Case); });

class UnicodeNameLookup : public HostResolution, public testing::WithParamInterface<TIdnaRow> {};

// The same rows on both systems: one typed name, one host.
TEST_P(UnicodeNameLookup, AsksForTheIdna2008Form) {
  const TIdnaRow& row = GetParam();
  EXPECT_EQ(HostToAddress(row.Name), row.Address);
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Name, row.Ascii);
  ExpectCursorKept();
}

INSTANTIATE_TEST_SUITE_P(BothSystems, UnicodeNameLookup, testing::ValuesIn(IdnaRows()),
                         [](const auto& Info) { return std::string(Info.param.Case); });

std::string Repeated(const std::string& Piece, std::size_t Count) {
  std::string text;
  for (std::size_t i = 0; i < Count; ++i) text += Piece;
  return text;
}

struct TCutCase {
  const char* Case;
  std::string Domain;
  std::string Kept;  // what follows "mail." at the resolver
};

std::ostream& operator<<(std::ostream& Out, const TCutCase& Row) { return Out << Row.Case; }

class DomainCut : public HostResolution, public testing::WithParamInterface<TCutCase> {};

// The cut counts characters; a domain too long for the ASCII form goes as it is.
TEST_P(DomainCut, KeepsTheFirst255Characters) {
  const TCutCase& row = GetParam();
  HostToAddress("user@" + row.Domain);
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Name, "mail." + row.Kept);
  ExpectCursorKept();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DomainCut,
    testing::Values(
        TCutCase{"ascii_letters", std::string(300, 'd'), std::string(255, 'd')},
        TCutCase{"two_byte_letters", Repeated("д", 300), Repeated("д", 255)},
        TCutCase{"four_byte_letter_at_the_cut", std::string(254, 'd') + "𝔡𝔡", std::string(254, 'd') + "𝔡"},
        TCutCase{"exactly_255_letters_kept_whole", Repeated("д", 255), Repeated("д", 255)},
        // Not UTF-8: a stray continuation byte is one character.
        TCutCase{"stray_continuation_bytes", std::string(300, '\x80'), std::string(255, '\x80')}),
    [](const auto& Info) { return std::string(Info.param.Case); });

TEST_F(HostResolution, SelfWithoutHostNameResolvesTheEmptyName) {
  Observer.HostName = [](char*, std::size_t) { return -1; };
  EXPECT_EQ(LocalHostName(), "");
  HostToAddress("Self");
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Name, "");
}

TEST_F(HostResolution, AtSignRuleAppliesToTheNameSelfStandsFor) {
  Observer.HostName = [](char* name, std::size_t length) {
    std::snprintf(name, length, "%s", "box@example.test");
    return 0;
  };
  EXPECT_EQ(HostToAddress("Self"), "127.0.3.25");
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Name, "mail.example.test");
  ExpectCursorKept();
}

TEST_F(HostResolution, HostNameFillingTheWholeBufferIsReadToItsEnd) {
  // No terminating zero within the 100 bytes: nothing past them may be read.
  Observer.HostName = [](char* name, std::size_t length) {
    std::memset(name, 'h', length);
    return 0;
  };
  EXPECT_EQ(LocalHostName(), std::string(100, 'h'));
}

TEST_F(HostResolution, LocalHostNameIsTheSystemsName) {
  EXPECT_EQ(LocalHostName(), "veskari-test");
}

// Host entries no real resolver gives for IPv4, answered by the observer.
TEST_F(HostResolution, AddressLongerThanFourBytesIsCutToFour) {
  static std::array<char, 16> wide{127, 0, 7, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  static char* list[] = {wide.data(), nullptr};
  static hostent entry{};
  entry.h_addrtype = AF_INET;
  entry.h_length = 16;
  entry.h_addr_list = list;
  Observer.ByName = [](const char*) { return &entry; };
  EXPECT_EQ(HostToAddress("wide.veskari.test"), "127.0.7.1");
}

TEST_F(HostResolution, EntryWithoutAddressesIsNoAnswer) {
  static char* list[] = {nullptr};
  static hostent entry{};
  entry.h_addrtype = AF_INET;
  entry.h_length = 4;
  entry.h_addr_list = list;
  Observer.ByName = [](const char*) { return &entry; };
  EXPECT_EQ(HostToAddress("empty.veskari.test"), "");
  ExpectCursorKept();
}

struct TReverseCase {
  const char* Case;
  std::string Address;
  std::uint32_t Looked;  // the value handed to the resolver, network order
  std::string Expected;
};

std::ostream& operator<<(std::ostream& Out, const TReverseCase& Row) { return Out << Row.Case; }

class ReverseLookup : public HostResolution, public testing::WithParamInterface<TReverseCase> {};

TEST_P(ReverseLookup, GivesOfficialName) {
  const TReverseCase& row = GetParam();
  EXPECT_EQ(AddressToHost(row.Address), row.Expected);
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Address, row.Looked);
  ExpectCursorKept();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReverseLookup,
    testing::Values(
        TReverseCase{"address_with_reverse_entry", "127.0.1.1", inet_addr("127.0.1.1"), "veskari-test"},
        TReverseCase{"one_of_several_addresses", "127.0.2.2", inet_addr("127.0.2.2"), "trio.veskari.test"},
        TReverseCase{"address_without_reverse_entry", "127.0.9.9", inet_addr("127.0.9.9"), ""},
        TReverseCase{"hosts_file_answers_first", "127.0.0.1", inet_addr("127.0.0.1"), "localhost"},
        TReverseCase{"shortened_form_is_the_address_it_denotes", "127.1", inet_addr("127.0.0.1"), "localhost"},
        TReverseCase{"text_that_does_not_parse_looks_up_all_ones", "not an address", INADDR_NONE, ""},
        TReverseCase{"empty_text_goes_unchanged", "", INADDR_NONE, ""},
        TReverseCase{"ascii_form_of_a_unicode_name_shown_as_given", "127.0.10.1", inet_addr("127.0.10.1"),
                     "xn--e1afmkfd.xn--p1ai"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace

namespace {

// The platform keeps a host entry itself, not in a buffer of the thread that
// looked it up: an entry found on a worker is read after the worker ended.
TEST_F(HostResolution, EntryFoundOnAWorkerIsReadAfterTheWorkerEnded) {
  const hostent* found = nullptr;
  std::thread worker([&found] { found = gethostbyname("trio.veskari.test"); });
  worker.join();
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->h_name, "trio.veskari.test");
  ASSERT_EQ(found->h_length, 4);
  ASSERT_NE(found->h_addr_list[0], nullptr);
  in_addr address{};
  std::memcpy(&address, found->h_addr_list[0], sizeof address);
  EXPECT_STREQ(inet_ntoa(address), "127.0.2.1");
}

// The socket calls themselves, as both systems answer them: an entry holds
// every address of its name in order, and a name the resolver does not know
// fails with the error Windows Sockets gives it.
TEST_F(HostResolution, SocketCallsGiveEveryAddressAndTheErrorOfAnUnknownName) {
  const hostent* trio = gethostbyname("trio.veskari.test");
  ASSERT_NE(trio, nullptr);
  EXPECT_EQ(trio->h_addrtype, AF_INET);
  ASSERT_EQ(trio->h_length, 4);
  std::vector<std::string> addresses;
  for (char** address = trio->h_addr_list; *address; ++address) {
    in_addr value{};
    std::memcpy(&value, *address, sizeof value);
    addresses.emplace_back(inet_ntoa(value));
  }
  EXPECT_EQ(addresses, (std::vector<std::string>{"127.0.2.1", "127.0.2.2", "127.0.2.3"}));

  EXPECT_EQ(gethostbyname("missing.veskari.test"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

}  // namespace
