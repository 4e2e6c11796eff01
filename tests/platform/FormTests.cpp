// The platform's forms driven with real Qt key and mouse events.
#include "platform/Forms.h"
#include "tests/support/ProbeLayout.h"
#include "platform/qt/Backend.h"
#include "platform/core/BlockingCall.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a form from ProbeLayout, sends it Qt events and compares what the platform's controls
// report. The Forms fixture makes and shows a new form for each of its tests; a test reaches a
// control as a TControl through Control or as a Qt widget through Widget. The form's handlers
// append strings to Log, so the order of its entries is the order in which the handlers ran. The
// clipboard and the screen cursor outlive a test, so they are reset after use. The two plain tests
// at the end build forms of their own, as one frees its form inside an event and the other expects
// loading to fail.
class Forms : public testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(Application);
    // Makes a key-up handler that carries its own label. With "edit" as the label, key 13 released
    // in Edit1 under Shift gives "edit:Edit1:13+shift"; other modifiers leave no mark in the
    // entry. The label is kept as a bare pointer, so pass string literals only.
    auto log = [this](const char* who) {
      return [this, who](TObject* sender, Word& key, TShiftState shift) {
        Log.push_back(std::string(who) + ":" + static_cast<TComponent*>(sender)->Name() + ":" +
                      std::to_string(key) + (shift & ssShift ? "+shift" : ""));
      };
    };
    // The table binds the handler names used in the layout to functions; a name the table lacks
    // makes LoadLayout throw, as UnknownHandlerNameIsRefused shows. Only clicks and key-ups are
    // logged, so a key press that clicks nothing leaves Log empty.
    Form->LoadLayout(ProbeLayout,
                     THandlerTable{.Notify = {{"ButtonClick",
                                               [this](TObject* sender) {
                                                 Log.push_back("click:" + static_cast<TComponent*>(sender)->Name());
                                               }}},
                                   .Key = {{"FormKeyUp", log("form")}, {"EditKeyUp", log("edit")}}});
    Form->Show();
    // A window is shown asynchronously, and focus and mouse events need it on screen. A failed
    // ASSERT here keeps the test's body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  }
  void TearDown() override {
    // The form's handlers write to Log through this. Log is declared after Form and so would be
    // destroyed before it; freeing the form here keeps Log alive for as long as a handler could
    // run.
    Form.reset();
    // Screen is shared, and TearDown runs even when the body stopped at a failed ASSERT, so a
    // cursor set by a test cannot leak into the next one.
    Screen->SetCursor(crDefault);
  }

  QWidget* Window() { return NativeWidget(Form.get()); }
  // The name must be that of a control in ProbeLayout: the static_cast checks nothing.
  QWidget* Widget(const char* name) { return NativeWidget(static_cast<TControl*>(Form->FindComponent(name))); }
  TControl* Control(const char* name) { return static_cast<TControl*>(Form->FindComponent(name)); }

  // One step of a held key as X11 reports it: a release and a press, both marked as auto-repeat,
  // which is all that tells this release from the real one. The caller sends the first press
  // before it and the final release after it.
  static void SendRepeat(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &release);
    QApplication::sendEvent(target, &press);
  }

  std::unique_ptr<TForm> Form;
  std::vector<std::string> Log;
};

TEST_F(Forms, FocusStartsOnFirstControlInTabOrder) {
  EXPECT_EQ(Form->ActiveControl(), Control("Button1"));
}

TEST_F(Forms, TabFollowsTheTabOrder) {
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    // The key goes to whichever widget has the focus now, since the previous Tab moved it. Four
    // Tabs for four controls also prove the wrap: the last one comes back to Button1, where the
    // focus started.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(Form->ActiveControl() ? Form->ActiveControl()->Name() : "none");
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Button2", "Edit1", "Edit2", "Button1"}));
}

// A click of a key is a press and a release, and only the release is logged, first by the form and
// then by the edit. In shift_enter QTest also lets go of Shift after Enter, which adds the entries
// for key 16; they lack "+shift" because Shift no longer counts as held when it comes up itself.
TEST_F(Forms, KeyPreviewRunsFormHandlerFirstWithTheSameKey) {
  struct TCase {
    const char* Case;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"letter", Qt::Key_A, Qt::NoModifier, {"form:fmProbe:65", "edit:Edit1:65"}},
      {"enter", Qt::Key_Return, Qt::NoModifier, {"form:fmProbe:13", "edit:Edit1:13"}},
      {"keypad_enter", Qt::Key_Enter, Qt::NoModifier, {"form:fmProbe:13", "edit:Edit1:13"}},
      {"shift_enter",
       Qt::Key_Return,
       Qt::ShiftModifier,
       {"form:fmProbe:13+shift", "edit:Edit1:13+shift", "form:fmProbe:16", "edit:Edit1:16"}},
      {"escape", Qt::Key_Escape, Qt::NoModifier, {"form:fmProbe:27", "edit:Edit1:27"}},
      {"f1", Qt::Key_F1, Qt::NoModifier, {"form:fmProbe:112", "edit:Edit1:112"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Control("Edit1")->SetFocus();
    Log.clear();
    QTest::keyClick(Widget("Edit1"), row.Key, row.Modifiers);
    EXPECT_EQ(Log, row.Expected);
  }
}

// Key events as the X11 backend builds them, with the key's place in the
// scan code: characters other than Latin letters by their place, the other
// keys by their symbol wherever they lie.
TEST_F(Forms, KeyCodesFollowTheSymbolOfKeysAndThePlaceOfCharacters) {
  struct TCase {
    const char* Case;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    quint32 ScanCode;
    const char* Text;
    std::vector<std::string> Expected;
  };
  // Place 10 is the 1 key, so "!" gives 49, the code of '1'. The Cyrillic letter on place 38 gives
  // 65, the code of the A that a US keyboard has there, while the Latin z on place 29, a US
  // keyboard's Y, still gives 90 for Z. A code that is 0 from the start reaches the edit, unlike
  // one the form's handler sets to 0.
  const TCase cases[] = {
      {"shifted_digit", Qt::Key_Exclam, Qt::ShiftModifier, 10, "!", {"form:fmProbe:49+shift", "edit:Edit1:49+shift"}},
      {"shifted_punctuation", Qt::Key_Question, Qt::ShiftModifier, 61, "?", {"form:fmProbe:191+shift", "edit:Edit1:191+shift"}},
      {"cyrillic_layout_letter", Qt::Key(0x0424), Qt::NoModifier, 38, "ф", {"form:fmProbe:65", "edit:Edit1:65"}},
      {"enter_by_its_symbol", Qt::Key_Return, Qt::NoModifier, 36, "\r", {"form:fmProbe:13", "edit:Edit1:13"}},
      {"enter_remapped_onto_a_letters_place", Qt::Key_Return, Qt::NoModifier, 38, "\r",
       {"form:fmProbe:13", "edit:Edit1:13"}},
      {"escape_remapped_onto_the_caps_lock_place", Qt::Key_Escape, Qt::NoModifier, 66, "\x1b",
       {"form:fmProbe:27", "edit:Edit1:27"}},
      {"f1_remapped_onto_a_digits_place", Qt::Key_F1, Qt::NoModifier, 10, "", {"form:fmProbe:112", "edit:Edit1:112"}},
      {"latin_letter_of_another_layout", Qt::Key_Z, Qt::NoModifier, 29, "z", {"form:fmProbe:90", "edit:Edit1:90"}},
      {"unknown_key_still_reaches_the_control", Qt::Key_LaunchMail, Qt::NoModifier, 0, "", {"form:fmProbe:0", "edit:Edit1:0"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Control("Edit1")->SetFocus();
    Log.clear();
    // The press has to come first: a release without its press gives no key-up. The events are
    // built by hand because QTest::keyClick has no parameter for the scan code, and since no Shift
    // key is sent here, no entries for key 16 follow.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, row.Key, row.Modifiers, row.ScanCode, 0, 0, QString::fromUtf8(row.Text));
      QApplication::sendEvent(Widget("Edit1"), &event);
    }
    EXPECT_EQ(Log, row.Expected);
  }
}

// Gives null for a widget that is no QLineEdit. The callers use the result unchecked, so pass it
// the widget of an edit only.
QLineEdit* Field(QWidget* widget) {
  return qobject_cast<QLineEdit*>(widget);
}

// The keyboard's focus selects a field's whole text; a click places the caret.
TEST_F(Forms, TabIntoAFieldSelectsItsTextAndAClickPlacesTheCaret) {
  Control("Edit1")->SetCaption("alpha");
  Control("Edit2")->SetCaption("beta");
  // Button2 comes just before Edit1 in the tab order, so one Tab enters the field. Further down,
  // Shift+Tab from Button1, the first control, wraps round to Edit2, the last.
  Control("Button2")->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Widget("Edit1"));
  EXPECT_EQ(Field(Widget("Edit1"))->selectedText(), "alpha");
  // Typing replaces the text the focus selected.
  QTest::keyClicks(Widget("Edit1"), "x");
  EXPECT_EQ(Control("Edit1")->Caption(), "x");
  Control("Button1")->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), Widget("Edit2"));
  EXPECT_EQ(Field(Widget("Edit2"))->selectedText(), "beta");

  // The focus is moved away first, so that the click itself brings it into the field. The click
  // lies 4 pixels from the left edge, which puts the caret before the first letter.
  Control("Button1")->SetFocus();
  QTest::mouseClick(Widget("Edit2"), Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
  ASSERT_EQ(QApplication::focusWidget(), Widget("Edit2"));
  EXPECT_FALSE(Field(Widget("Edit2"))->hasSelectedText());
  EXPECT_EQ(Field(Widget("Edit2"))->cursorPosition(), 0);
}

TEST_F(Forms, ActivationGivesTheFocusBackToAFieldWithItsTextSelected) {
  Control("Edit2")->SetCaption("beta");
  Control("Edit2")->SetFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  // Placing the caret drops any selection the focus made, so the selection found at the end can
  // only come from the window's activation.
  Field(Widget("Edit2"))->setCursorPosition(1);
  ASSERT_FALSE(Field(Widget("Edit2"))->hasSelectedText());
  // A second window is needed to take the activation away. It lives on the stack and is gone when
  // the test ends, before TearDown frees the form under test.
  TForm other(Application);
  other.SetBounds(0, 0, 200, 100);
  other.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(NativeWidget(&other)));
  // The user comes back to the window, as by a click on its frame.
  Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  EXPECT_EQ(QApplication::focusWidget(), Widget("Edit2"));
  EXPECT_EQ(Field(Widget("Edit2"))->selectedText(), "beta");
}

// A paste puts in the first line of the clipboard's text in place of the
// selection, as a one-line edit of the system does, however it comes: the
// paste keys or the context menu's Paste.
TEST_F(Forms, PastePutsInTheFirstLineInPlaceOfTheSelection) {
  enum class TPasteBy { CtrlV, ShiftInsert, ContextMenu };
  struct TCase {
    const char* Case;
    const char* Before;
    int Start;   // the selection's, or the caret's with no length
    int Length;  // -1: the whole text selected
    const char* Clipboard;
    const char* After;
    int CaretAfter;
  };
  // In over_the_last_label the selection starts at 11 and is 4 long, the "test" of
  // "ab.example.test". The first line "a.test" replaces it, which leaves the caret at 11 + 6 = 17.
  // An empty first line still counts as the paste: at a bare caret it changes nothing, but over a
  // selection it deletes the selected text.
  const TCase cases[] = {
      {"trailing_line_feed", "", 0, 0, "trio.veskari.test\n", "trio.veskari.test", 17},
      {"trailing_carriage_return_and_line_feed", "", 0, 0, "name\r\n", "name", 4},
      {"lone_carriage_return", "", 0, 0, "a\rb", "a", 1},
      {"second_line", "", 0, 0, "first\nsecond\nthird", "first", 5},
      {"into_the_middle", "ab", 1, 0, "X\nY", "aXb", 2},
      {"over_the_selection", "old", 0, -1, "new\n", "new", 3},
      {"over_lines_sharing_the_selections_ending", "old.example.com", 0, -1,
       "host1.example.com\nhost2.example.com", "host1.example.com", 17},
      {"over_the_last_label", "ab.example.test", 11, 4, "a.test\nb.test", "ab.example.a.test", 17},
      {"over_lines_that_make_the_old_text", "ab", 0, -1, "a\nb", "a", 1},
      {"empty_first_line_at_the_caret", "kept", 4, 0, "\nname", "kept", 4},
      {"empty_first_line_over_the_selection", "kept", 0, -1, "\r\nname", "", 0},
      {"one_line", "", 0, 0, "plain", "plain", 5},
      // The program's own line break is not the paste's.
      {"after_the_programs_own_line_break", "one\r\ntwo", 8, 0, "x\ny", "one\r\ntwox", 9},
  };
  const struct {
    const char* Name;
    TPasteBy By;
  } paths[] = {{"ctrl_v", TPasteBy::CtrlV}, {"shift_insert", TPasteBy::ShiftInsert},
               {"context_menu", TPasteBy::ContextMenu}};
  QLineEdit* edit = Field(Widget("Edit1"));
  for (const auto& path : paths)
    for (const TCase& row : cases) {
      SCOPED_TRACE(std::string(path.Name) + ":" + row.Case);
      // All rows and paths share one edit, so each round sets its whole starting state again. The
      // selection comes last, so that neither the new caption nor the focus coming in can disturb
      // it.
      Control("Edit1")->SetCaption(row.Before);
      Control("Edit1")->SetFocus();
      if (row.Length < 0) edit->selectAll();
      else edit->setSelection(row.Start, row.Length);
      QGuiApplication::clipboard()->setText(QString::fromUtf8(row.Clipboard));
      switch (path.By) {
        case TPasteBy::CtrlV: QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
        case TPasteBy::ShiftInsert: QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); break;
        case TPasteBy::ContextMenu: {
          QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
          QApplication::sendEvent(edit, &menuEvent);
          // The menu is found as a child of the edit. One left over from an earlier row could be
          // found in its place, which is why the case ends by waiting until no menu is left.
          auto* menu = edit->findChild<QMenu*>();
          ASSERT_NE(menu, nullptr) << "no context menu";
          const QList<QAction*> actions = menu->actions();
          // Matched by its beginning, because Qt may put the shortcut after the action's name.
          const auto paste = std::find_if(actions.begin(), actions.end(),
                                          [](const QAction* action) { return action->text().startsWith("&Paste"); });
          ASSERT_NE(paste, actions.end()) << "no Paste in the context menu";
          (*paste)->trigger();
          menu->close();
          // The menu goes once its closing has been handled.
          QTRY_VERIFY(edit->findChild<QMenu*>() == nullptr);
          break;
        }
      }
      EXPECT_EQ(Control("Edit1")->Caption(), row.After);
      EXPECT_EQ(edit->cursorPosition(), row.CaretAfter);
    }
  QGuiApplication::clipboard()->clear();
  // The program's own text is not the user's: it stays whole.
  Control("Edit1")->SetCaption("one\r\ntwo");
  EXPECT_EQ(Control("Edit1")->Caption(), "one\r\ntwo");
}

// A clipboard without text pastes nothing: the selection stays, as the system's edit keeps it.
TEST_F(Forms, PasteOfNoTextLeavesTheSelection) {
  // Fill puts the row's content on the clipboard. It runs after the text is selected, so the paste
  // is the only step left that could touch the selection.
  struct TCase {
    const char* Case;
    std::function<void()> Fill;
  };
  const TCase cases[] = {
      {"empty_clipboard", [] { QGuiApplication::clipboard()->clear(); }},
      {"data_that_is_no_text",
       [] {
         // The clipboard takes ownership of the data, so it is not deleted here. Its bytes hold a
         // line break, but under a type that is not text, so there is no first line to paste.
         auto* data = new QMimeData;
         data->setData(QStringLiteral("application/x-veskari-test"), "a\nb");
         QGuiApplication::clipboard()->setMimeData(data);
       }},
  };
  QLineEdit* edit = Field(Widget("Edit1"));
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Control("Edit1")->SetCaption("kept");
    Control("Edit1")->SetFocus();
    edit->selectAll();
    row.Fill();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Control("Edit1")->Caption(), "kept");
    EXPECT_EQ(edit->selectedText(), "kept");
  }
  QGuiApplication::clipboard()->clear();
}

// Text dragged over the field and let go of there, as a drag comes; whether the drop was taken.
bool DropText(QWidget* Edit, const QString& Text) {
  // The data lives on the stack and is gone when this returns. That suffices for a drop handled at
  // once; one held back, as during a blocking call, cannot count on it later. Qt starts a drop
  // event as not accepted, so the result is true only if a receiver accepted it.
  QMimeData data;
  data.setText(Text);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit, &enter);
  QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit, &move);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit, &drop);
  return drop.isAccepted();
}

// Text dropped on a field goes in with its first line alone, where it is dropped.
TEST_F(Forms, DropPutsInTheFirstLine) {
  struct TCase {
    const char* Case;
    const char* Dropped;
    const char* After;
  };
  // The field is empty before each drop, so the caption afterwards is exactly what the drop put
  // in.
  const TCase cases[] = {
      {"line_feed", "host1.example.com\nhost2.example.com", "host1.example.com"},
      {"carriage_return", "a\rb", "a"},
      {"one_line", "plain", "plain"},
  };
  QLineEdit* edit = Field(Widget("Edit1"));
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Control("Edit1")->SetCaption("");
    EXPECT_TRUE(DropText(edit, QString::fromUtf8(row.Dropped)));
    EXPECT_EQ(Control("Edit1")->Caption(), row.After);
  }
}

// A drop and an input method's text that come while a blocking call is held
// change the field only after it, in the order they came.
TEST_F(Forms, DropAndInputMethodTextDuringABlockingCallComeAfterIt) {
  QLineEdit* edit = Field(Widget("Edit1"));
  Control("Edit1")->SetCaption("");
  edit->setFocus();
  // A value the field never holds: if the function below did not run, the comparison with the
  // empty string fails instead of passing by chance.
  QString duringTheCall = QStringLiteral("unread");
  RunBlockingCall([&] {
    // The blocking call's function runs off the main thread, and Qt::BlockingQueuedConnection
    // makes it wait there while the inner function runs on the main thread. So the drop and the
    // commit arrive while the call is still held. From the main thread itself this connection
    // would deadlock.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          DropText(edit, QStringLiteral("host1.example.com\nhost2.example.com"));
          QInputMethodEvent commit;
          commit.setCommitString(QStringLiteral(".test"));
          QApplication::sendEvent(edit, &commit);
          // Read straight after both events were sent and before the call ends, so it shows
          // whether either of them got through early.
          duringTheCall = edit->text();
        },
        Qt::BlockingQueuedConnection);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  EXPECT_EQ(duringTheCall, QString());
  // The wait runs the event loop, so that events held back can still arrive. The dropped text
  // gives "host1.example.com" and the input method's commit adds ".test" behind it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("host1.example.com.test"); }, 2000))
      << edit->text().toStdString();
}

// Keys Qt still delivers to the lookup form's field once a dialog is modal
// (typed before the window manager moved the focus) type into the dialog's field.
TEST_F(Forms, KeysForTheFormBehindAModalDialogTypeIntoItsField) {
  auto* dialog = new TForm(Application);
  dialog->SetBorderStyle(TBorderStyle::bsDialog);
  dialog->SetClientSize(200, 60);
  auto* field = new TEdit(dialog, dialog);
  field->SetBounds(8, 8, 100, 21);
  field->SetTabOrder(0);
  Control("Edit1")->SetCaption("");
  std::string typed, behind;
  // ShowModal returns only once the dialog is closed, so the typing is queued beforehand and runs
  // inside the dialog's own event loop. Both captions are copied there, while the dialog is still
  // open, and setting the modal result is what lets ShowModal return.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        QTest::keyClicks(Widget("Edit1"), "ab");
        typed = field->Caption();
        behind = Control("Edit1")->Caption();
        dialog->SetModalResult(mrOk);
      },
      Qt::QueuedConnection);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(typed, "ab");
  EXPECT_EQ(behind, "");
  delete dialog;
}

TEST_F(Forms, KeyHeldWhileTheWindowLostTheFocusGivesNoKeyUp) {
  Control("Edit1")->SetFocus();
  QTest::keyPress(Widget("Edit1"), Qt::Key_Escape);
  // The deactivation is sent by hand between the press and the release. It must make the form
  // forget the held Escape, so the release that follows counts as a key pressed elsewhere.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(Window(), &deactivate);
  QTest::keyRelease(Widget("Edit1"), Qt::Key_Escape);
  EXPECT_TRUE(Log.empty());
}

TEST_F(Forms, FormHandlerThatClearsTheKeyStopsIt) {
  // Replaces the handler bound by the layout, which is why the entry is "form:66" without the
  // form's name. The key comes by reference, and the 0 written to it keeps the edit's handler from
  // running.
  Form->OnKeyUp = [this](TObject*, Word& key, TShiftState) {
    Log.push_back("form:" + std::to_string(key));
    key = 0;
  };
  Control("Edit1")->SetFocus();
  QTest::keyClick(Widget("Edit1"), Qt::Key_B);
  EXPECT_EQ(Log, (std::vector<std::string>{"form:66"}));
}

TEST_F(Forms, FocusedButtonIsClickedWhenEnterGoesDown) {
  Control("Button2")->SetFocus();
  // Press and release are sent apart because Enter clicks as it goes down, whereas Space clicks as
  // it comes up. A single keyClick could not show which of the two did it.
  QTest::keyPress(Widget("Button2"), Qt::Key_Return);
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button2"}));
  QTest::keyRelease(Widget("Button2"), Qt::Key_Return);
  // The release reaches the form only: buttons have no key-up handler.
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button2", "form:fmProbe:13"}));
}

TEST_F(Forms, SpaceOnAFocusedButtonClicksOnTheReleaseAndDrawsItReleased) {
  Control("Button2")->SetFocus();
  auto* button = static_cast<QPushButton*>(Widget("Button2"));
  QTest::keyPress(button, Qt::Key_Space);
  // The repeats contain releases, yet they must neither click the button nor draw it up nor log a
  // key-up.
  for (int i = 0; i < 3; ++i) SendRepeat(button, Qt::Key_Space, " ");
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(button->isDown());
  QTest::keyRelease(button, Qt::Key_Space);
  // The form's key-up handler runs before the click, so a change to this order shows up here.
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:32", "click:Button2"}));
  EXPECT_FALSE(button->isDown());
}

// Qt has no window menu: Alt+Space on a button goes nowhere, and never clicks it.
TEST_F(Forms, AltSpaceOnAFocusedButtonClicksNothing) {
  Control("Button2")->SetFocus();
  auto* button = static_cast<QPushButton*>(Widget("Button2"));
  // QTest presses and lets go of Alt around the Space (code 18).
  QTest::keyPress(button, Qt::Key_Space, Qt::AltModifier);
  EXPECT_FALSE(button->isDown());
  QTest::keyRelease(button, Qt::Key_Space, Qt::AltModifier);
  // The entries are the releases of Space and then of Alt. Log marks Shift only, so nothing in
  // them shows that Alt was held.
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:32", "form:fmProbe:18"}));
  // The marker: a plain Space still clicks.
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:32", "form:fmProbe:18", "form:fmProbe:32", "click:Button2"}));
}

// A mouse press lets a Space-held button go up unclicked.
TEST_F(Forms, MousePressReleasesASpaceHeldButtonUnclicked) {
  Control("Button2")->SetFocus();
  auto* button = static_cast<QPushButton*>(Widget("Button2"));
  QTest::keyPress(button, Qt::Key_Space);
  ASSERT_TRUE(button->isDown());
  // The press lands on another control while Space is still down. The later release is sent to the
  // button all the same, to show that it no longer clicks. Only the click's absence is checked, as
  // the form may log key-ups of its own.
  QTest::mousePress(Widget("Edit1"), Qt::LeftButton);
  EXPECT_FALSE(button->isDown());
  QTest::mouseRelease(Widget("Edit1"), Qt::LeftButton);
  QTest::keyRelease(button, Qt::Key_Space);
  EXPECT_TRUE(std::find(Log.begin(), Log.end(), "click:Button2") == Log.end());
}

TEST_F(Forms, HeldKeyGivesOneKeyUpOnTheRelease) {
  Control("Edit1")->SetFocus();
  QTest::keyPress(Widget("Edit1"), Qt::Key_Return);
  for (int i = 0; i < 3; ++i) SendRepeat(Widget("Edit1"), Qt::Key_Return, "\r");
  EXPECT_TRUE(Log.empty());
  QTest::keyRelease(Widget("Edit1"), Qt::Key_Return);
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:13", "edit:Edit1:13"}));
}

// Enter clicks on the press, so the auto-repeated presses of a held key must be told from the
// first one, or this would log four clicks.
TEST_F(Forms, HeldEnterOnButtonClicksOnce) {
  Control("Button1")->SetFocus();
  QTest::keyPress(Widget("Button1"), Qt::Key_Return);
  for (int i = 0; i < 3; ++i) SendRepeat(Widget("Button1"), Qt::Key_Return, "\r");
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button1"}));
}

TEST_F(Forms, ReleaseOfAKeyThatWentDownElsewhereIsNotAKeyUp) {
  Control("Edit1")->SetFocus();
  QTest::keyRelease(Widget("Edit1"), Qt::Key_Escape);
  EXPECT_TRUE(Log.empty());
}

TEST_F(Forms, MouseClickOnButtonRunsItsHandler) {
  QTest::mouseClick(Widget("Button2"), Qt::LeftButton);
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button2"}));
}

constexpr TFrameMetrics SizeableFrame = Native::FixedFrameMetrics(TBorderStyle::bsSizeable);

// The layout's 253 by 110 is the outer size. Two borders come off the width, two borders and the
// caption off the height, and the Qt window has the size of what is left, since Qt counts no frame
// in size(). The controls must still fit into that smaller area.
TEST_F(Forms, OuterSizeBecomesClientAreaByFixedFrameMetrics) {
  EXPECT_EQ(Form->Width(), 253);
  EXPECT_EQ(Form->Height(), 110);
  EXPECT_EQ(Form->ClientWidth(), 253 - 2 * SizeableFrame.Border);
  EXPECT_EQ(Form->ClientHeight(), 110 - SizeableFrame.CaptionHeight - 2 * SizeableFrame.Border);
  EXPECT_EQ(Window()->size(), QSize(Form->ClientWidth(), Form->ClientHeight()));
  for (const TControlLayout& item : ProbeControls) {
    SCOPED_TRACE(item.Name);
    EXPECT_TRUE(Window()->rect().contains(Widget(item.Name)->geometry()));
  }
}

// Left and Top are the corner of the outer frame, halved as integers: on a screen 1024 wide, (1024
// - 253) / 2 = 385. Qt's geometry starts inside the frame, so it lies one border further right and
// one caption and one border further down.
TEST_F(Forms, WindowIsCentredOnTheScreenWhenShown) {
  EXPECT_EQ(Form->Left(), (Screen->Width() - 253) / 2);
  EXPECT_EQ(Form->Top(), (Screen->Height() - 110) / 2);
  EXPECT_EQ(Window()->geometry().topLeft(),
            QPoint(Form->Left() + SizeableFrame.Border, Form->Top() + SizeableFrame.CaptionHeight + SizeableFrame.Border));
}

TEST_F(Forms, ControlsKeepTheirPlacesOnResize) {
  Window()->resize(400, 300);
  // Lets the resize reach the form before its client size is read. The controls are then compared
  // with the layout's own numbers, so moving or stretching one along with the window fails here.
  QApplication::processEvents();
  EXPECT_EQ(Form->ClientWidth(), 400);
  EXPECT_EQ(Form->ClientHeight(), 300);
  for (const TControlLayout& item : ProbeControls) {
    SCOPED_TRACE(item.Name);
    EXPECT_EQ(Widget(item.Name)->geometry(), QRect(item.Left, item.Top, item.Width, item.Height));
  }
}

TEST_F(Forms, LayoutValuesReachTheControls) {
  EXPECT_EQ(Form->Caption(), "Probe");
  EXPECT_EQ(Control("Button2")->Caption(), "Two");
  EXPECT_EQ(Control("Edit2")->Tag(), 2);
  EXPECT_EQ(Form->Color(), clBtnFace);
  EXPECT_EQ(Window()->font().pixelSize(), 11);
  EXPECT_EQ(static_cast<QLineEdit*>(Widget("Edit1"))->maxLength(), 32767);
}

TEST_F(Forms, ScreenCursorTakesEffectAtOnceAndReadsBack) {
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  // Qt keeps override cursors on a stack. The null at the end proves that going back to crDefault
  // removes the entry instead of laying a default cursor over the hourglass.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A handler that frees its form, run inside an event of one of the form's
// widgets as its window hands it on: the form's window is hidden at once, and
// its widgets are deleted once that event has returned, never inside it.
TEST(FormFreedInItsOwnEvent, GoesOnceTheEventHasReturned) {
  struct TCase {
    const char* Case;
    const char* Control;
    // Arm sets the handler that deletes the form, and Act then sends the event that runs it. Act
    // gets the QWindow and not the widget, so that Qt's own dispatch is still on the stack when
    // the form goes.
    std::function<void(TControl*, TForm*)> Arm;
    std::function<void(QWindow*, QPoint)> Act;  // the window, the control's centre in it
  };
  // The buttons argument is the state after the event, as Qt reports it: the left button is held
  // at the press and no button at the release.
  const auto send = [](QWindow* window, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  };
  const TCase cases[] = {
      {"key_press_in_a_field", "Edit1",
       [](TControl* edit, TForm* form) { edit->OnKeyPress = [form](TObject*, char&) { delete form; }; },
       [](QWindow* window, QPoint) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
         QCoreApplication::sendEvent(window, &press);
       }},
      {"click_on_a_button", "Button1",
       [](TControl* button, TForm* form) { button->OnClick = [form](TObject*) { delete form; }; },
       [send](QWindow* window, QPoint at) {
         send(window, QEvent::MouseButtonPress, at);
         send(window, QEvent::MouseButtonRelease, at);
       }},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    // Not deleted in the test, because the armed handler does it. The table below needs all the
    // names the layout uses, even with empty handlers, or loading would throw.
    auto* form = new TForm(Application);
    form->LoadLayout(ProbeLayout, THandlerTable{.Notify = {{"ButtonClick", [](TObject*) {}}},
                                                .Key = {{"FormKeyUp", [](TObject*, Word&, TShiftState) {}},
                                                        {"EditKeyUp", [](TObject*, Word&, TShiftState) {}}}});
    auto* control = static_cast<TControl*>(form->FindComponent(row.Control));
    form->Show();
    // QPointers turn null when their widget is deleted, so they can still be asked after the form
    // is gone, when the form and control pointers must no longer be used.
    QPointer<QWidget> window = NativeWidget(form);
    QPointer<QWidget> widget = NativeWidget(control);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    control->SetFocus();
    row.Arm(control, form);
    // True only while Act runs. The slots on destroyed read it by reference at the moment of
    // deletion, so a widget deleted too early is recorded as "inside the event".
    bool inEvent = false;
    std::vector<std::string> deleted;
    for (QWidget* watched : {window.data(), widget.data()})
      QObject::connect(watched, &QObject::destroyed,
                       [&deleted, &inEvent] { deleted.push_back(inEvent ? "inside the event" : "after it"); });
    inEvent = true;
    row.Act(window->windowHandle(), widget->mapTo(window.data(), widget->rect().center()));
    inEvent = false;
    // The window may be hidden or already gone at this point; it must not still be visible.
    EXPECT_FALSE(window && window->isVisible());
    // No event loop runs here, so the deferred deletions are carried out by hand, for all objects.
    // The two "after it" entries are the window and the control's widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(deleted, (std::vector<std::string>{"after it", "after it"}));
  }
}

TEST(FormLayout, UnknownHandlerNameIsRefused) {
  constexpr TControlLayout controls[] = {
      {TControlKind::ckButton, "Button1", 8, 13, 116, 25, "One", 0, 0, "NoSuchHandler", "", ""}};
  // The layout's only button names "NoSuchHandler" and the table passed below is empty. Loading
  // must throw rather than leave a button that silently does nothing.
  const TFormLayout layout{"fmBad", "Bad", 0, 0, 100, 100, TPosition::poDesigned, clBtnFace, "Sans", -11, false, "", controls};
  TForm form(Application);
  EXPECT_THROW(form.LoadLayout(layout, {}), std::logic_error);
}

}  // namespace
