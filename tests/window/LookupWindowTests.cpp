// The lookup window driven with real Qt key and mouse events, resolving
// through the real resolver against the test DNS server.
#include "app/DnsCall.h"
#include "platform/qt/QtBackend.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/LookupWindowTest.h"

#include "dialogs/TevDLG.h"
#include "tools/TEVTools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <iconv.h>

#include <gtest/gtest.h>

namespace {

class LookupWindow : public TLookupWindowTest {
protected:
  static QWidget* Widget(TControl* control) { return NativeWidget(control); }

  void Type(TEdit* edit, const char* text) {
    edit->SetFocus();
    QTest::keyClicks(Widget(edit), text);
  }

  TResolverObserver Observer;
};

TEST_F(LookupWindow, IsBuiltFromItsStoredLayout) {
  EXPECT_EQ(Window->Caption(), "Veskari  in  the Net");
  EXPECT_EQ(Window->Width(), 253);
  EXPECT_EQ(Window->Height(), 110);
  EXPECT_EQ(Window->Position(), TPosition::poScreenCenter);
  EXPECT_EQ(Window->Left(), (Screen->Width() - 253) / 2);
  EXPECT_EQ(Window->Color(), clBtnFace);
  EXPECT_EQ(Window->FontName(), "MS Sans Serif");
  EXPECT_EQ(Widget(Window)->font().pixelSize(), 11);
  EXPECT_TRUE(Window->KeyPreview());
  EXPECT_EQ(Window->ActiveControl(), Window->Button1);
  struct TCase {
    TControl* Control;
    const char* Name;
    QRect Bounds;
    const char* Caption;
    int TabOrder;
    int Tag;
  };
  const TCase cases[] = {
      {Window->Button1, "Button1", {8, 13, 116, 25}, "Get Host by Name", 0, 0},
      {Window->Button2, "Button2", {8, 41, 115, 25}, "Get Host by IP-addr", 1, 0},
      {Window->Edit1, "Edit1", {132, 16, 100, 21}, "", 2, 1},
      {Window->Edit2, "Edit2", {132, 41, 100, 21}, "", 3, 2},
  };
  std::vector<TControl*> tabOrder;
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Control->Name(), row.Name);
    EXPECT_EQ(Widget(row.Control)->geometry(), row.Bounds);
    EXPECT_EQ(row.Control->Caption(), row.Caption);
    EXPECT_EQ(row.Control->TabOrder(), row.TabOrder);
    EXPECT_EQ(row.Control->Tag(), row.Tag);
    tabOrder.push_back(row.Control);
  }
  EXPECT_EQ(Window->TabOrderList(), tabOrder);
}

TEST(ModuleStartUp, StartsSocketsAtOneOneAndTheDialogsOwnCaptions) {
  EXPECT_EQ(WinSockData.wVersion, 0x0101);
  EXPECT_FALSE(KeepStandardCaptions);
}

TEST_F(LookupWindow, EnterReleasedInEachFieldStartsItsLookup) {
  struct TCase {
    const char* Case;
    bool InFirstField;
    const char* Input;
    Qt::KeyboardModifiers Modifiers;
    const char* Expected;
  };
  const TCase cases[] = {
      {"forward", true, "trio.veskari.test", Qt::NoModifier, "127.0.2.1"},
      {"forward_shift_enter", true, "user@example.test", Qt::ShiftModifier, "127.0.3.25"},
      {"forward_ctrl_enter", true, "alias.veskari.test", Qt::ControlModifier, "127.0.4.1"},
      {"reverse", false, "127.0.2.3", Qt::NoModifier, "trio.veskari.test"},
      {"reverse_shift_enter", false, "127.0.1.1", Qt::ShiftModifier, "veskari-test"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TEdit* input = row.InFirstField ? Window->Edit1 : Window->Edit2;
    TEdit* output = row.InFirstField ? Window->Edit2 : Window->Edit1;
    input->SetText("");
    output->SetText("stale");
    Type(input, row.Input);
    QTest::keyClick(Widget(input), Qt::Key_Return, row.Modifiers);
    EXPECT_EQ(output->Text(), row.Expected);
    EXPECT_EQ(input->Text(), row.Input);
  }
}

TEST_F(LookupWindow, FailedLookupEmptiesTheOtherField) {
  Window->Edit1->SetText("missing.veskari.test");
  Window->Edit2->SetText("stale");
  QTest::mouseClick(Widget(Window->Button1), Qt::LeftButton);
  EXPECT_EQ(Window->Edit2->Text(), "");

  Window->Edit2->SetText("127.0.9.9");
  Window->Edit1->SetText("stale");
  QTest::mouseClick(Widget(Window->Button2), Qt::LeftButton);
  EXPECT_EQ(Window->Edit1->Text(), "");
}

TEST_F(LookupWindow, ButtonClicksRunTheLookups) {
  Window->Edit1->SetText("big.veskari.test");
  QTest::mouseClick(Widget(Window->Button1), Qt::LeftButton);
  EXPECT_EQ(Window->Edit2->Text(), "127.0.5.1");
  Window->Edit2->SetText("127.0.4.1");
  QTest::mouseClick(Widget(Window->Button2), Qt::LeftButton);
  EXPECT_EQ(Window->Edit1->Text(), "target.veskari.test");
}

TEST_F(LookupWindow, EmptyFirstFieldLooksUpThisMachineAndStaysEmpty) {
  QTest::mouseClick(Widget(Window->Button1), Qt::LeftButton);
  EXPECT_EQ(Window->Edit2->Text(), "127.0.1.1");
  EXPECT_EQ(Window->Edit1->Text(), "");
  ASSERT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Observer.Calls[0].Name, "veskari-test");
}

TEST_F(LookupWindow, EnterRightAfterStartUpClicksTheFirstButton) {
  ASSERT_EQ(Window->ActiveControl(), Window->Button1);
  QTest::keyClick(Widget(Window->Button1), Qt::Key_Return);
  EXPECT_EQ(Window->Edit2->Text(), "127.0.1.1");
  EXPECT_EQ(Observer.Calls.size(), 1u);
}

TEST_F(LookupWindow, HeldEnterStartsOneLookupOnTheRelease) {
  Type(Window->Edit1, "trio.veskari.test");
  QWidget* edit = Widget(Window->Edit1);
  QTest::keyPress(edit, Qt::Key_Return);
  for (int i = 0; i < 5; ++i) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(edit, &release);
    QApplication::sendEvent(edit, &press);
  }
  EXPECT_TRUE(Observer.Calls.empty());
  QTest::keyRelease(edit, Qt::Key_Return);
  EXPECT_EQ(Observer.Calls.size(), 1u);
  EXPECT_EQ(Window->Edit2->Text(), "127.0.2.1");
}

TEST_F(LookupWindow, HourGlassShowsDuringEveryLookupAndThePreviousCursorReturns) {
  Screen->SetCursor(crIBeam);
  Window->Edit1->SetText("trio.veskari.test");
  QTest::mouseClick(Widget(Window->Button1), Qt::LeftButton);
  Window->Edit2->SetText("127.0.9.9");
  QTest::mouseClick(Widget(Window->Button2), Qt::LeftButton);
  ASSERT_EQ(Observer.Calls.size(), 2u);
  EXPECT_EQ(Observer.Calls[0].CursorDuring, crHourGlass);
  EXPECT_EQ(Observer.Calls[1].CursorDuring, crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crIBeam);
}

TEST_F(LookupWindow, EscReleasedAnywhereClosesTheWindow) {
  for (TControl* control : std::initializer_list<TControl*>{Window->Button2, Window->Edit1, Window->Edit2}) {
    SCOPED_TRACE(control->Name());
    Window->Show();
    control->SetFocus();
    QTest::keyClick(Widget(control), Qt::Key_Escape);
    EXPECT_FALSE(Window->Visible());
  }
  EXPECT_TRUE(Observer.Calls.empty());
}

TEST_F(LookupWindow, OtherKeysInTheFieldsStartNothing) {
  Type(Window->Edit1, "trio");
  QTest::keyClick(Widget(Window->Edit1), Qt::Key_Tab);
  QTest::keyClick(Widget(Window->Edit2), Qt::Key_Space);
  EXPECT_TRUE(Observer.Calls.empty());
  EXPECT_EQ(Window->Edit2->Text(), " ");
}

// What the help dialog showed, and how it was closed.
struct THelpSeen {
  std::string Caption;
  std::string Text;
  bool Aqua = false;
};

class HelpDialog : public LookupWindow, public testing::WithParamInterface<Qt::Key> {
protected:
  // Releases F1 in Edit1; inside the dialog's loop, closes it with Key going down.
  THelpSeen PressF1AndCloseWith(Qt::Key key) {
    THelpSeen seen;
    QTimer::singleShot(0, [&seen, key] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      seen.Caption = modal->windowTitle().toStdString();
      if (auto* label = modal->findChild<QLabel*>(); label && !label->text().isEmpty())
        seen.Text = label->text().toStdString();
      for (auto* label : modal->findChildren<QLabel*>())
        if (!label->text().isEmpty()) seen.Text = label->text().toStdString();
      seen.Aqua = modal->palette().color(QPalette::Window) == QColor(0, 255, 255);
      QTest::keyPress(modal, key);
    });
    Window->Edit1->SetFocus();
    QTest::keyClick(Widget(Window->Edit1), Qt::Key_F1);
    return seen;
  }
};

TEST_P(HelpDialog, F1ShowsTheHelpAndTheClosingKeysReleaseDoesNothingHere) {
  Window->Edit1->SetText("trio.veskari.test");
  const THelpSeen seen = PressF1AndCloseWith(GetParam());
  EXPECT_EQ(seen.Caption, "К Вашему сведению :");
  EXPECT_EQ(seen.Text, DialogLineBreaks(HelpText));
  EXPECT_TRUE(seen.Aqua);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The key that closed the dialog comes up in the lookup window.
  QTest::keyRelease(Widget(Window->Edit1), GetParam());
  EXPECT_TRUE(Window->Visible());
  EXPECT_TRUE(Observer.Calls.empty());
  EXPECT_EQ(Window->Edit2->Text(), "");
  // The window goes on working.
  QTest::keyClick(Widget(Window->Edit1), Qt::Key_Return);
  EXPECT_EQ(Window->Edit2->Text(), "127.0.2.1");
}

TEST_F(HelpDialog, EscHeldWhenTheHelpOpensDoesNotEndTheProgramWhenTheHelpCloses) {
  QWidget* edit = Widget(Window->Edit1);
  Window->Edit1->SetFocus();
  QTest::keyPress(edit, Qt::Key_Escape);
  bool modal = false;
  QTimer::singleShot(0, [&modal] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    modal = dialog->windowModality() == Qt::ApplicationModal;
    // The held Esc comes up while the help is open, then goes down again to close it.
    QTest::keyRelease(dialog, Qt::Key_Escape);
    QTest::keyPress(dialog, Qt::Key_Escape);
  });
  QTest::keyClick(edit, Qt::Key_F1);
  EXPECT_TRUE(modal);
  QTest::keyRelease(edit, Qt::Key_Escape);
  EXPECT_TRUE(Window->Visible());
}

INSTANTIATE_TEST_SUITE_P(ClosingKeys, HelpDialog, testing::Values(Qt::Key_Escape, Qt::Key_Return),
                         [](const auto& Info) { return Info.param == Qt::Key_Escape ? "escape" : "enter"; });

TEST(HelpText, IsTheFiveLinesJoinedByLoneCarriageReturns) {
  EXPECT_EQ(HelpText,
            "Кнопка \"GetHostByName\" выдает IP-адрес машины по \r"
            "символическому имени, указанному справа от нее.\r"
            "Если имя не указано, имеется в виду локальная машина.\r"
            "Кнопка \"GetHostByAddr\" - наоборот, выдает имя машины\r"
            "по ее IP-адресу.  ESC закроет окно.");
}

TEST(HelpText, IsFiveLinesOf240CharactersThatFitWindows1251) {
  std::size_t characters = 0;
  for (unsigned char c : HelpText) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 240u);
  EXPECT_EQ(std::count(HelpText.begin(), HelpText.end(), '\r'), 4);
  EXPECT_EQ(HelpText.find('\n'), std::string::npos);

  iconv_t converter = iconv_open("CP1251", "UTF-8");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string input = HelpText;
  std::string output(1024, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  ASSERT_NE(converted, static_cast<std::size_t>(-1)) << "not representable in Windows-1251";
  EXPECT_EQ(inLeft, 0u);
  EXPECT_EQ(output.size() - outLeft, 240u);
}

}  // namespace
