// The lookup window driven with real Qt key and mouse events, resolving
// through the real resolver against the test DNS server.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/LookupWindowTest.h"

#include "dialogs/TevDLG.h"
#include "tools/TEVTools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// What the user meets: the frame's outer size around a 245 x 83 client area,
// each control where it stands inside that area and labelled as it reads, and
// Tab walking the controls in their order.
TEST_F(LookupWindow, ShowsItsControlsWhereTheyStandInTheClientArea) {
  EXPECT_EQ(Widget(Window)->windowTitle().toStdString(), "Veskari  in  the Net");
  EXPECT_EQ(Window->Width(), 253);
  EXPECT_EQ(Window->Height(), 110);
  const QRect client(QPoint(0, 0), Widget(Window)->size());
  EXPECT_EQ(client.size(), QSize(245, 83));
  EXPECT_EQ(Window->Position(), TPosition::poScreenCenter);
  EXPECT_EQ(Window->Left(), (Screen->Width() - 253) / 2);
  EXPECT_EQ(Window->Top(), (Screen->Height() - 110) / 2);
  EXPECT_EQ(Widget(Window)->palette().color(QPalette::Window), Widget(Window)->palette().color(QPalette::Button));
  EXPECT_EQ(Widget(Window)->font().family().toStdString(), "MS Sans Serif");
  EXPECT_EQ(Widget(Window)->font().pixelSize(), 11);
  struct TCase {
    TControl* Control;
    const char* Name;
    QRect Bounds;  // in the client area
    const char* Shown;
    int Tag;
  };
  const TCase cases[] = {
      {Window->Button1, "Button1", {8, 13, 116, 25}, "Get Host by Name", 0},
      {Window->Button2, "Button2", {8, 41, 115, 25}, "Get Host by IP-addr", 0},
      {Window->Edit1, "Edit1", {132, 16, 100, 21}, "", 1},
      {Window->Edit2, "Edit2", {132, 41, 100, 21}, "", 2},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    QWidget* widget = Widget(row.Control);
    const QRect inClient(widget->mapTo(Widget(Window), QPoint(0, 0)), widget->size());
    EXPECT_EQ(inClient, row.Bounds);
    EXPECT_TRUE(client.contains(inClient));
    EXPECT_TRUE(widget->isVisible());
    if (auto* button = qobject_cast<QPushButton*>(widget)) EXPECT_EQ(button->text().toStdString(), row.Shown);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) EXPECT_EQ(edit->text().toStdString(), row.Shown);
    else ADD_FAILURE() << "neither a push button nor a one-line edit";
    EXPECT_EQ(row.Control->Name(), row.Name);
    EXPECT_EQ(row.Control->Tag(), row.Tag);
  }
  // The focus starts on the first button; Tab goes round in the stored order.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(Window)));
  EXPECT_EQ(QApplication::focusWidget(), Widget(Window->Button1));
  const std::initializer_list<TControl*> tabOrder = {Window->Button2, Window->Edit1, Window->Edit2, Window->Button1};
  for (TControl* next : tabOrder) {
    SCOPED_TRACE(next->Name());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Widget(next));
  }
}

TEST_F(LookupWindow, HasNoDefaultButton) {
  for (TButton* button : {Window->Button1, Window->Button2}) {
    SCOPED_TRACE(button->Name());
    auto* widget = qobject_cast<QPushButton*>(Widget(button));
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isDefault());
    EXPECT_FALSE(widget->autoDefault());
  }
  // Enter going down in a field clicks no button; only its release looks up.
  for (TEdit* edit : {Window->Edit1, Window->Edit2}) {
    SCOPED_TRACE(edit->Name());
    edit->SetText("trio.veskari.test");
    edit->SetFocus();
    QTest::keyPress(Widget(edit), Qt::Key_Return);
    EXPECT_TRUE(Observer.Calls.empty());
    QTest::keyRelease(Widget(edit), Qt::Key_Return);
    Observer.Calls.clear();
  }
}

// The desktop's theme changes while the program runs (here the program sets
// the application's palette, as Qt does on a theme change): the form's
// background and the fields take the new colours as drawn, not only as set.
TEST_F(LookupWindow, PaletteChangeRecoloursTheForm) {
  const QPalette before = QApplication::palette();
  QPalette changed = before;
  const QColor face(30, 110, 170), base(200, 60, 90);
  changed.setColor(QPalette::Button, face);
  changed.setColor(QPalette::Base, base);
  QApplication::setPalette(changed);
  struct TCase {
    const char* Name;
    QWidget* Widget;
    QPoint At;  // a spot no text or edge is drawn on
    QColor Expected;
  };
  const TCase cases[] = {
      {"form background", Widget(Window), {2, 2}, face},
      {"first field", Widget(Window->Edit1), {Widget(Window->Edit1)->width() - 6, 6}, base},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Widget->grab().toImage().pixelColor(row.At), row.Expected);
  }
  QApplication::setPalette(before);
  EXPECT_EQ(Widget(Window)->grab().toImage().pixelColor(2, 2), before.color(QPalette::Button));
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
      // Alt+Enter is a system key: its release still reaches the field's key-up handler.
      {"forward_alt_enter", true, "big.veskari.test", Qt::AltModifier, "127.0.5.1"},
      {"reverse", false, "127.0.2.3", Qt::NoModifier, "trio.veskari.test"},
      {"reverse_shift_enter", false, "127.0.1.1", Qt::ShiftModifier, "veskari-test"},
      {"reverse_ctrl_enter", false, "127.0.3.25", Qt::ControlModifier, "mail.example.test"},
      {"reverse_alt_enter", false, "127.0.4.1", Qt::AltModifier, "target.veskari.test"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TEdit* input = row.InFirstField ? Window->Edit1 : Window->Edit2;
    TEdit* output = row.InFirstField ? Window->Edit2 : Window->Edit1;
    input->SetText("");
    output->SetText("stale");
    Type(input, row.Input);
    Observer.Calls.clear();
    QTest::keyClick(Widget(input), Qt::Key_Return, row.Modifiers);
    EXPECT_EQ(output->Text(), row.Expected);
    EXPECT_EQ(input->Text(), row.Input);
    EXPECT_EQ(Observer.Calls.size(), 1u);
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

// Closes a modal dialog left open (a step inside its loop that failed), so
// that the test fails instead of hanging.
class TModalGuard {
public:
  TModalGuard() {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the dialog was still open after 5 s";
        modal->close();
      }
    });
    FTimer.start(5000);
  }
  TModalGuard(const TModalGuard&) = delete;
  TModalGuard& operator=(const TModalGuard&) = delete;

private:
  QTimer FTimer;
};

// Counts the help dialogs that come up and closes each at once.
class THelpWatch {
public:
  THelpWatch() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        ++FShown;
        modal->close();
      }
    });
    FTimer.start(10);
  }
  THelpWatch(const THelpWatch&) = delete;
  THelpWatch& operator=(const THelpWatch&) = delete;
  int Shown() const { return FShown; }

private:
  QTimer FTimer;
  int FShown = 0;
};

// Esc and F1 act on their release only: held down, they do nothing. A letter
// typed after the press shows that the press has been handled.
TEST_F(LookupWindow, EscAndF1HeldDoNothingUntilReleased) {
  struct TCase {
    const char* Case;
    TControl* Focus;
    Qt::Key Key;
    bool Closes;  // the release closes the window; else it shows the help
  };
  const TCase cases[] = {
      {"esc_in_a_field", Window->Edit1, Qt::Key_Escape, true},
      {"esc_on_a_button", Window->Button1, Qt::Key_Escape, true},
      {"f1_in_a_field", Window->Edit1, Qt::Key_F1, false},
      {"f1_on_a_button", Window->Button1, Qt::Key_F1, false},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Window->Show();
    Window->Edit1->SetText("");
    row.Focus->SetFocus();
    const TModalGuard guard;
    const THelpWatch help;
    QWidget* widget = Widget(row.Focus);
    QTest::keyPress(widget, row.Key);
    QTest::keyClick(Widget(Window->Edit1), Qt::Key_A);
    ASSERT_EQ(Window->Edit1->Text(), "a") << "the letter after the press was not handled";
    EXPECT_TRUE(Window->Visible()) << "the press closed the window";
    EXPECT_EQ(help.Shown(), 0) << "the press showed the help";
    // The key goes up where it went down.
    row.Focus->SetFocus();
    QTest::keyRelease(widget, row.Key);
    EXPECT_EQ(Window->Visible(), !row.Closes);
    EXPECT_EQ(help.Shown(), row.Closes ? 0 : 1);
  }
  EXPECT_TRUE(Observer.Calls.empty());
}

// What the help dialog showed, and how it was closed.
struct THelpSeen {
  std::string Caption;
  std::string Text;
  bool Aqua = false;
};

// Text in Windows-1251, or "" when some character has no place there.
std::string InWindows1251(const std::string& Text) {
  iconv_t converter = iconv_open("CP1251", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  std::string input = Text;
  std::string output(4 * Text.size() + 4, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return "";
  output.resize(output.size() - outLeft);
  return output;
}

void ExpectHelpTextShape(const std::string& Text, char Separator) {
  const std::string bytes = InWindows1251(Text);
  EXPECT_EQ(bytes.size(), 240u) << "not 240 bytes in Windows-1251: " << Text;
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == Separator) lines.emplace_back();
    else lines.back() += c;
  }
  ASSERT_EQ(lines.size(), 5u) << Text;
  EXPECT_EQ(lines[0].back(), ' ');
  EXPECT_NE(lines[4].find(".  ESC "), std::string::npos) << "line 5: two spaces before ESC";
  for (const std::string& line : lines) EXPECT_FALSE(line.empty());
}

// The help as the dialog's label holds it: the module's five lines, each lone
// carriage return a line feed, the only break Qt draws (the Windows label
// holds the carriage returns themselves: tests/win32/DialogTests.cpp).
const std::string HelpAsShown =
    "Кнопка \"GetHostByName\" выдает IP-адрес машины по \n"
    "символическому имени, указанному справа от нее.\n"
    "Если имя не указано, имеется в виду локальная машина.\n"
    "Кнопка \"GetHostByAddr\" - наоборот, выдает имя машины\n"
    "по ее IP-адресу.  ESC закроет окно.";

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
    const TModalGuard guard;
    Window->Edit1->SetFocus();
    QTest::keyClick(Widget(Window->Edit1), Qt::Key_F1);
    return seen;
  }
};

TEST_P(HelpDialog, F1ShowsTheHelpAndTheClosingKeysReleaseDoesNothingHere) {
  Window->Edit1->SetText("trio.veskari.test");
  const THelpSeen seen = PressF1AndCloseWith(GetParam());
  EXPECT_EQ(seen.Caption, "К Вашему сведению :");
  ExpectHelpTextShape(seen.Text, '\n');
  EXPECT_EQ(seen.Text, HelpAsShown);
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
    modal = dialog->isModal();
    // The held Esc comes up while the help is open, then goes down again to close it.
    QTest::keyRelease(dialog, Qt::Key_Escape);
    QTest::keyPress(dialog, Qt::Key_Escape);
  });
  const TModalGuard guard;
  QTest::keyClick(edit, Qt::Key_F1);
  EXPECT_TRUE(modal);
  QTest::keyRelease(edit, Qt::Key_Escape);
  EXPECT_TRUE(Window->Visible());
}

// F1 then Esc typed quickly: the window manager may not yet have moved the
// focus to the help when the Esc comes, so the window system delivers it to
// the lookup window (QTest's window events go the window system's way,
// through Qt's own checks). The Esc is the help's: it closes it, and its
// release in the lookup window does not end the program.
TEST_F(HelpDialog, EscTypedBeforeTheHelpHasTheFocusClosesIt) {
  QWindow* lookup = Widget(Window)->windowHandle();
  ASSERT_NE(lookup, nullptr);
  bool helpUp = false;
  QTimer::singleShot(0, [&helpUp, lookup] {
    helpUp = QApplication::activeModalWidget() != nullptr;
    QTest::keyPress(lookup, Qt::Key_Escape);
  });
  const TModalGuard guard;
  Window->Edit1->SetFocus();
  QTest::keyClick(Widget(Window->Edit1), Qt::Key_F1);
  EXPECT_TRUE(helpUp);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  QTest::keyRelease(lookup, Qt::Key_Escape);
  EXPECT_TRUE(Window->Visible());
}

// Clicks on the lookup window while the help is up do nothing there: no
// button clicks, no field takes the focus.
TEST_F(HelpDialog, ClickOnTheLookupWindowWhileTheHelpIsUpDoesNothing) {
  QWindow* lookup = Widget(Window)->windowHandle();
  Window->Edit1->SetText("trio.veskari.test");
  bool stillUp = false;
  QTimer::singleShot(0, [&stillUp, lookup, this] {
    for (TControl* control : std::initializer_list<TControl*>{Window->Button1, Window->Edit2}) {
      const QPoint at = Widget(control)->mapTo(Widget(Window), QPoint(20, 10));
      QTest::mouseClick(lookup, Qt::LeftButton, Qt::NoModifier, at);
    }
    QWidget* help = QApplication::activeModalWidget();
    stillUp = help != nullptr;
    if (help) QTest::keyClick(help, Qt::Key_Escape);
  });
  const TModalGuard guard;
  Window->Edit1->SetFocus();
  QTest::keyClick(Widget(Window->Edit1), Qt::Key_F1);
  EXPECT_TRUE(stillUp);
  EXPECT_TRUE(Observer.Calls.empty()) << "the click reached the lookup window's button";
  EXPECT_EQ(Window->Edit2->Text(), "");
  EXPECT_TRUE(QTest::qWaitFor([this] { return Window->ActiveControl() != nullptr; }));
  EXPECT_EQ(Window->ActiveControl(), Window->Edit1);
}

INSTANTIATE_TEST_SUITE_P(ClosingKeys, HelpDialog, testing::Values(Qt::Key_Escape, Qt::Key_Return),
                         [](const auto& Info) { return Info.param == Qt::Key_Escape ? "escape" : "enter"; });

// The 240-byte rule: five lines, 240 characters in all that Windows-1251
// holds in 240 bytes, the first ending in a space, two spaces before "ESC".
TEST(HelpText, IsFiveLinesOf240BytesInWindows1251) {
  ExpectHelpTextShape(HelpText, '\r');
  EXPECT_EQ(HelpText.find('\n'), std::string::npos);
}

}  // namespace
