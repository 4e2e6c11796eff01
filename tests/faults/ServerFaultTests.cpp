// The lookup window against a DNS server that fails in the ways real servers
// do: the field shows what the real resolver makes of it, the cursor comes
// back, and the next lookup in the same window works once the server does.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/faults/DnsServerControl.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/LookupWindowTest.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>

namespace {

enum class TTrigger { Enter, Click };

enum class TAlso {
  Nothing,
  AnsweredBefore,  // the server answered a lookup before the fault came
  OverTcp,         // the answer must have come over TCP
};

struct TFaultCase {
  const char* Case;
  const char* Input;
  TServerFault Fault;
  const char* Expected;
  TAlso Also = TAlso::Nothing;
};

std::ostream& operator<<(std::ostream& out, const TFaultCase& row) { return out << row.Case; }

std::string RowName(const testing::TestParamInfo<TFaultCase>& info) { return info.param.Case; }

class ServerFaults : public TLookupWindowTest, public testing::WithParamInterface<TFaultCase> {
protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << "dnsmasq log:\n" << Server.Log() << '\n';
    TLookupWindowTest::TearDown();
  }

  // One lookup as a user makes it: the input typed into its field, then Enter
  // in the field or a click on its button, with a cursor other than the
  // default shown before. Gives the other field's text.
  std::string Lookup(bool forward, const std::string& text, TTrigger trigger) {
    TEdit* input = forward ? Window->Edit1 : Window->Edit2;
    TEdit* output = forward ? Window->Edit2 : Window->Edit1;
    TButton* button = forward ? Window->Button1 : Window->Button2;
    input->SetText("");
    output->SetText("stale");
    input->SetFocus();
    QTest::keyClicks(NativeWidget(input), QString::fromStdString(text));
    Screen->SetCursor(crIBeam);
    const std::size_t before = Observer.Calls.size();
    if (trigger == TTrigger::Enter)
      QTest::keyClick(NativeWidget(input), Qt::Key_Return);
    else
      QTest::mouseClick(NativeWidget(button), Qt::LeftButton);

    EXPECT_EQ(Observer.Calls.size(), before + 1) << "one resolver call per lookup";
    if (Observer.Calls.size() > before) {
      EXPECT_EQ(Observer.Calls.back().CursorDuring, crHourGlass);
    }
    EXPECT_EQ(Screen->Cursor(), crIBeam) << "the cursor from before the lookup";
    EXPECT_EQ(input->Text(), text);
    return output->Text();
  }

  // A lookup the test zone answers, made the other way than the row's.
  void ExpectWindowWorks(bool forward) {
    SCOPED_TRACE("normal lookup");
    if (forward)
      EXPECT_EQ(Lookup(true, "trio.veskari.test", TTrigger::Click), "127.0.2.1");
    else
      EXPECT_EQ(Lookup(false, "127.0.2.1", TTrigger::Enter), "trio.veskari.test");
  }

  void Run(bool forward, TTrigger trigger) {
    const TFaultCase& row = GetParam();
    SCOPED_TRACE(std::string("server: ") + ServerFaultName(row.Fault));
    if (row.Also == TAlso::AnsweredBefore) {
      Server.Serve(TServerFault::None);
      ExpectWindowWorks(forward);
    }
    Server.Serve(row.Fault);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Lookup(forward, row.Input, trigger), row.Expected);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The resolver waits out its one-second time-out, and waits for a slow answer;
    // the upper bound only catches a lookup that hangs.
    if (row.Fault == TServerFault::NeverAnswers) {
      EXPECT_GE(waited, std::chrono::milliseconds(900));
    }
    if (row.Fault == TServerFault::SlowAnswer) {
      EXPECT_GE(waited, std::chrono::milliseconds(200));
    }
    EXPECT_LT(waited, std::chrono::seconds(10));
    const bool relayed = row.Fault != TServerFault::None && row.Fault != TServerFault::NotListening;
    if (relayed) {
      EXPECT_GT(Server.Faulted(), 0) << "the query never met the fault";
    }
    if (row.Also == TAlso::OverTcp) {
      EXPECT_TRUE(Server.SawTcpQuery()) << "the answer fitted into UDP";
    }

    Server.Heal();
    ExpectWindowWorks(forward);
  }

  TResolverObserver Observer;
  TDnsServerControl Server;
};

class ForwardFault : public ServerFaults {};

TEST_P(ForwardFault, FieldShowsTheResolversAnswerAndTheWindowKeepsWorking) {
  Run(true, TTrigger::Enter);
}

INSTANTIATE_TEST_SUITE_P(
    Server, ForwardFault,
    testing::Values(
        TFaultCase{"nothing_listening", "trio.veskari.test", TServerFault::NotListening, ""},
        TFaultCase{"never_answers", "trio.veskari.test", TServerFault::NeverAnswers, ""},
        TFaultCase{"slow_answer_within_the_timeout", "trio.veskari.test", TServerFault::SlowAnswer, "127.0.2.1"},
        TFaultCase{"servfail", "trio.veskari.test", TServerFault::ServFail, ""},
        TFaultCase{"refused", "trio.veskari.test", TServerFault::Refused, ""},
        TFaultCase{"nxdomain", "missing.veskari.test", TServerFault::None, ""},
        TFaultCase{"no_address_record", "noaddr.veskari.test", TServerFault::None, ""},
        TFaultCase{"forty_addresses_over_tcp", "big.veskari.test", TServerFault::None, "127.0.5.1", TAlso::OverTcp},
        TFaultCase{"cname_chain", "alias.veskari.test", TServerFault::None, "127.0.4.1"},
        TFaultCase{"back_after_being_down", "trio.veskari.test", TServerFault::NotListening, "", TAlso::AnsweredBefore}),
    RowName);

class ReverseFault : public ServerFaults {};

TEST_P(ReverseFault, FieldShowsTheResolversAnswerAndTheWindowKeepsWorking) {
  Run(false, TTrigger::Click);
}

// glibc hands back only official names that are valid host names: a PTR name
// with a blank, ";" or a byte above 127 is no answer at all.
INSTANTIATE_TEST_SUITE_P(
    Server, ReverseFault,
    testing::Values(
        TFaultCase{"nothing_listening", "127.0.2.1", TServerFault::NotListening, ""},
        TFaultCase{"never_answers", "127.0.2.1", TServerFault::NeverAnswers, ""},
        TFaultCase{"slow_answer_within_the_timeout", "127.0.2.1", TServerFault::SlowAnswer, "trio.veskari.test"},
        TFaultCase{"servfail", "127.0.2.1", TServerFault::ServFail, ""},
        TFaultCase{"refused", "127.0.2.1", TServerFault::Refused, ""},
        TFaultCase{"nxdomain", "127.0.9.9", TServerFault::None, ""},
        TFaultCase{"no_ptr_record", "127.0.10.9", TServerFault::None, ""},
        TFaultCase{"forty_names_over_tcp", "127.0.10.40", TServerFault::None, "name-40-of-forty.veskari.test",
                   TAlso::OverTcp},
        TFaultCase{"cname_chain", "127.0.10.11", TServerFault::None, "delegated.veskari.test"},
        TFaultCase{"name_with_a_blank", "127.0.10.1", TServerFault::None, ""},
        TFaultCase{"name_with_a_semicolon", "127.0.10.2", TServerFault::None, ""},
        TFaultCase{"name_with_an_underscore", "127.0.10.3", TServerFault::None, "under_score.veskari.test"},
        TFaultCase{"utf8_record_served_in_ascii_form", "127.0.10.4", TServerFault::None, "xn--caf-dma.veskari.test"},
        TFaultCase{"name_with_byte_e9", "127.0.10.5", TServerFault::RawLatin1Byte, ""},
        TFaultCase{"name_with_utf8_bytes", "127.0.10.6", TServerFault::RawUtf8Bytes, ""},
        TFaultCase{"back_after_being_down", "127.0.2.1", TServerFault::NotListening, "", TAlso::AnsweredBefore}),
    RowName);

}  // namespace
