// The core's rules, fed with raw events as a back end reports them: the same
// file runs against every back end (the fake one, Qt and Win32), so what it
// checks holds for all.
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/common/Native.h"
#include "tests/core/PostToLoop.h"
#include "tests/support/ProbeLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One key as both back ends report it: an identity for the physical key and its code.
struct TKey {
  int Identity;
  Word Code;
};
constexpr TKey Enter{-36, VK_RETURN};
constexpr TKey Esc{-9, VK_ESCAPE};
constexpr TKey Space{-65, VK_SPACE};
constexpr TKey Tab{-23, VK_TAB};
constexpr TKey LetterA{-38, 'A'};

enum class TStep { Down, Repeat, Up, Deactivate, MouseDown };
struct TEventStep {
  TStep Step;
  const char* Target;
  TKey Key;
};

class CoreRules : public testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(Application);
    auto log = [this](const char* who) {
      return [this, who](TObject* sender, Word& key, TShiftState) {
        Log.push_back(std::string(who) + ":" + static_cast<TComponent*>(sender)->Name() + ":" + std::to_string(key));
      };
    };
    Form->LoadLayout(ProbeLayout,
                     THandlerTable{.Notify = {{"ButtonClick",
                                               [this](TObject* sender) {
                                                 Log.push_back("click:" + static_cast<TComponent*>(sender)->Name());
                                               }}},
                                   .Key = {{"FormKeyUp", log("form")}, {"EditKeyUp", log("edit")}}});
    Form->Show();
    // The window system activates a new window in its own time.
    for (int i = 0; i < 500 && Native::ActiveForm() != Form.get(); ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(Native::ActiveForm(), Form.get());
  }
  void TearDown() override {
    Form.reset();
    Screen->SetCursor(crDefault);
    DropPostedMessages();
  }

  TControl* Control(const char* name) { return static_cast<TControl*>(Form->FindComponent(name)); }
  TControl* Target(const char* name) { return *name ? Control(name) : Form.get(); }

  static TRawKey Raw(TKey key, bool repeat = false, TShiftState shift = 0, char character = 0, bool system = false) {
    return {key.Identity, key.Code, shift, repeat, character, system};
  }

  void Play(const std::vector<TEventStep>& steps) {
    for (const TEventStep& step : steps) {
      TControl* target = Target(step.Target);
      switch (step.Step) {
        case TStep::Down: RawKeyDown(target, Raw(step.Key)); break;
        case TStep::Repeat: RawKeyDown(target, Raw(step.Key, true)); break;
        case TStep::Up: RawKeyUp(target, Raw(step.Key)); break;
        case TStep::Deactivate: RawDeactivated(Form.get()); break;
        case TStep::MouseDown: RawMouseDown(target, TMouseButton::mbLeft); break;
      }
    }
  }

  std::unique_ptr<TForm> Form;
  std::vector<std::string> Log;
};

TEST_F(CoreRules, KeyUpBookkeeping) {
  struct TCase {
    const char* Case;
    std::vector<TEventStep> Steps;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"press_and_release_reach_form_then_control",
       {{TStep::Down, "Edit1", LetterA}, {TStep::Up, "Edit1", LetterA}},
       {"form:fmProbe:65", "edit:Edit1:65"}},
      {"release_without_press_is_no_key_up", {{TStep::Up, "Edit1", Esc}}, {}},
      {"held_key_gives_one_key_up",
       {{TStep::Down, "Edit1", Enter}, {TStep::Repeat, "Edit1", Enter}, {TStep::Repeat, "Edit1", Enter},
        {TStep::Up, "Edit1", Enter}},
       {"form:fmProbe:13", "edit:Edit1:13"}},
      {"focus_loss_forgets_held_keys",
       {{TStep::Down, "Edit1", Esc}, {TStep::Deactivate, "", {}}, {TStep::Up, "Edit1", Esc}},
       {}},
      {"second_release_is_no_key_up",
       {{TStep::Down, "Edit2", LetterA}, {TStep::Up, "Edit2", LetterA}, {TStep::Up, "Edit2", LetterA}},
       {"form:fmProbe:65", "edit:Edit2:65"}},
      {"enter_on_button_clicks_on_the_press_and_its_release_reaches_the_form",
       {{TStep::Down, "Button2", Enter}, {TStep::Repeat, "Button2", Enter}, {TStep::Up, "Button2", Enter}},
       {"click:Button2", "form:fmProbe:13"}},
      {"space_on_button_clicks_after_the_key_up_handlers",
       {{TStep::Down, "Button1", Space}, {TStep::Repeat, "Button1", Space}, {TStep::Up, "Button1", Space}},
       {"form:fmProbe:32", "click:Button1"}},
      {"space_let_go_elsewhere_does_not_click",
       {{TStep::Down, "Button1", Space}, {TStep::Deactivate, "", {}}, {TStep::Up, "Button1", Space}},
       {}},
      {"space_let_go_of_after_tab_does_not_click",
       {{TStep::Down, "Button1", Space}, {TStep::Down, "Button1", Tab}, {TStep::Up, "Button2", Space}},
       {"form:fmProbe:32"}},
      {"space_held_across_tab_and_back_does_not_click",
       {{TStep::Down, "Button1", Space}, {TStep::Down, "Button1", Tab}, {TStep::Up, "Button1", Space}},
       {"form:fmProbe:32"}},
      {"space_in_an_edit_clicks_nothing",
       {{TStep::Down, "Edit1", Space}, {TStep::Up, "Edit1", Space}},
       {"form:fmProbe:32", "edit:Edit1:32"}},
      {"mouse_press_lets_a_space_held_button_go_unclicked",
       {{TStep::Down, "Button1", Space}, {TStep::MouseDown, "Button1", {}}, {TStep::Up, "Button1", Space}},
       {"form:fmProbe:32"}},
      {"auto_repeat_release_is_no_release",
       {{TStep::Down, "Edit1", LetterA}, {TStep::Repeat, "Edit1", LetterA}, {TStep::Up, "Edit1", LetterA}},
       {"form:fmProbe:65", "edit:Edit1:65"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Log.clear();
    Play(row.Steps);
    EXPECT_EQ(Log, row.Expected);
    RawDeactivated(Form.get());
  }
}

TEST_F(CoreRules, FormHandlerThatClearsTheKeyKeepsItFromTheControl) {
  Form->OnKeyUp = [this](TObject*, Word& key, TShiftState) {
    Log.push_back("form:" + std::to_string(key));
    if (key == 'A') key = 0;
  };
  Play({{TStep::Down, "Edit1", LetterA}, {TStep::Up, "Edit1", LetterA}, {TStep::Down, "Edit1", Enter},
        {TStep::Up, "Edit1", Enter}});
  EXPECT_EQ(Log, (std::vector<std::string>{"form:65", "form:13", "edit:Edit1:13"}));
}

TEST_F(CoreRules, TabAndShiftTabFollowTheTabOrder) {
  ASSERT_EQ(Form->ActiveControl(), Control("Button1"));
  std::vector<std::string> visited;
  const TShiftState shifts[] = {0, 0, 0, 0, ssShift, ssShift};
  for (TShiftState shift : shifts) {
    EXPECT_EQ(RawKeyDown(Form->ActiveControl(), Raw(Tab, false, shift, 9)), TKeyVerdict::Taken);
    visited.push_back(Form->ActiveControl() ? Form->ActiveControl()->Name() : "none");
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Button2", "Edit1", "Edit2", "Button1", "Edit2", "Edit1"}));
}

// Where the keyboard puts the focus on a field (Tab, Shift+Tab, the window's
// activation), its whole text is selected, so typing replaces it; the
// program's own focus and a click select nothing.
TEST_F(CoreRules, TheKeyboardsFocusSelectsAFieldsWholeText) {
  struct TCase {
    const char* Case;
    const char* FocusedBefore;
    std::function<void()> Act;
    const char* FocusedAfter;
    std::string Edit1;  // the text each field shows selected
    std::string Edit2;
  };
  const TCase cases[] = {
      {"tab_into_a_field", "Button2", [this] { RawKeyDown(Control("Button2"), Raw(Tab, false, 0, 9)); }, "Edit1",
       "alpha", ""},
      {"shift_tab_into_a_field", "Button1", [this] { RawKeyDown(Control("Button1"), Raw(Tab, false, ssShift, 9)); },
       "Edit2", "", "beta"},
      {"tab_from_field_to_field", "Edit1", [this] { RawKeyDown(Control("Edit1"), Raw(Tab, false, 0, 9)); }, "Edit2",
       "", "beta"},
      {"tab_onto_a_button", "Edit2", [this] { RawKeyDown(Control("Edit2"), Raw(Tab, false, 0, 9)); }, "Button1", "",
       ""},
      {"activation_gives_the_focus_back_selected", "Edit2", [this] { RawActivated(Form.get()); }, "Edit2", "",
       "beta"},
      {"focus_set_by_the_program", "Button1", [this] { Control("Edit1")->SetFocus(); }, "Edit1", "", ""},
      {"click_in_a_field", "Edit1",
       [this] {
         RawMouseDown(Control("Edit1"), TMouseButton::mbLeft);
         RawMouseUp(Control("Edit1"), TMouseButton::mbLeft, true);
       },
       "Edit1", "", ""},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Control(row.FocusedBefore)->SetFocus();
    // New text leaves nothing selected.
    Control("Edit1")->SetCaption("alpha");
    Control("Edit2")->SetCaption("beta");
    ASSERT_EQ(SelectedText(Control("Edit1")) + SelectedText(Control("Edit2")), "");
    row.Act();
    EXPECT_EQ(Form->ActiveControl(), Control(row.FocusedAfter));
    EXPECT_EQ(SelectedText(Control("Edit1")), row.Edit1);
    EXPECT_EQ(SelectedText(Control("Edit2")), row.Edit2);
  }
}

TEST_F(CoreRules, FirstShowSelectsTheTextOfAFieldFirstInTheTabOrder) {
  TForm other(Application);
  other.SetClientSize(200, 60);
  auto* edit = new TEdit(&other, &other);
  edit->SetBounds(8, 8, 100, 21);
  edit->SetTabOrder(0);
  edit->SetCaption("first");
  other.Show();
  EXPECT_EQ(SelectedText(edit), "first");
  // Once the window system has activated the form too.
  for (int i = 0; i < 500 && Native::ActiveForm() != &other; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(other.ActiveControl(), edit);
  EXPECT_EQ(SelectedText(edit), "first");
}

TEST_F(CoreRules, KeysTheCoreTakesAreKeptFromTheNativeControl) {
  constexpr TKey Alt{-64, VK_MENU};
  constexpr TKey F10{-76, 121};
  struct TCase {
    const char* Case;
    const char* Target;
    TRawKey Key;
    bool Up;
    TKeyVerdict Verdict;
    std::vector<std::string> Log;
  };
  const TCase cases[] = {
      {"enter_on_button", "Button1", Raw(Enter, false, 0, 13), false, TKeyVerdict::Taken, {"click:Button1"}},
      {"space_on_button", "Button1", Raw(Space, false, 0, ' '), false, TKeyVerdict::Taken, {}},
      {"tab_anywhere", "Edit1", Raw(Tab, false, 0, 9), false, TKeyVerdict::Taken, {}},
      {"letter_in_edit", "Edit1", Raw(LetterA, false, 0, 'a'), false, TKeyVerdict::Native, {}},
      {"enter_in_edit", "Edit1", Raw(Enter, false, 0, 13), false, TKeyVerdict::Native, {}},
      {"space_in_edit", "Edit1", Raw(Space, false, 0, ' '), false, TKeyVerdict::Native, {}},
      {"alt_space_on_button_opens_the_window_menu_and_clicks_nothing", "Button1",
       Raw(Space, false, ssAlt, 0, true), false, TKeyVerdict::SystemMenu, {}},
      {"alt_enter_on_button_clicks", "Button1", Raw(Enter, false, ssAlt, 0, true), false, TKeyVerdict::Taken,
       {"click:Button1"}},
      {"alt_let_go_of_goes_to_the_window_menu", "Edit1", Raw(Alt, false, 0, 0, true), true,
       TKeyVerdict::SystemMenu, {}},
      {"f10_let_go_of_goes_to_the_window_menu", "Button1", Raw(F10, false, 0, 0, true), true,
       TKeyVerdict::SystemMenu, {}},
      {"a_release_never_seen_pressed_is_taken", "Edit1", Raw(LetterA), true, TKeyVerdict::Taken, {}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Log.clear();
    TControl* target = Control(row.Target);
    if (row.Up && row.Key.System) RawKeyDown(target, row.Key);
    Log.clear();
    EXPECT_EQ(row.Up ? RawKeyUp(target, row.Key) : RawKeyDown(target, row.Key), row.Verdict);
    std::erase_if(Log, [](const std::string& line) { return line.starts_with("form:") || line.starts_with("edit:"); });
    EXPECT_EQ(Log, row.Log);
    RawDeactivated(Form.get());
    Control("Button1")->SetFocus();
  }
}

TEST_F(CoreRules, KeyCharacterReachesTheKeyPressHandlers) {
  Form->OnKeyPress = [this](TObject*, char& key) {
    Log.push_back(std::string("form:") + std::to_string(key));
    if (key == 'x') key = 0;
  };
  Control("Edit1")->OnKeyPress = [this](TObject*, char& key) { Log.push_back("edit:" + std::to_string(key)); };
  Control("Button1")->OnKeyPress = [this](TObject*, char& key) { Log.push_back("button:" + std::to_string(key)); };
  struct TCase {
    const char* Case;
    const char* Target;
    TRawKey Key;
    TKeyVerdict Verdict;
    std::vector<std::string> Log;
  };
  const TCase cases[] = {
      {"cleared_by_the_form_goes_no_further", "Edit1", Raw(LetterA, false, 0, 'x'), TKeyVerdict::KeyOnly,
       {"form:120"}},
      {"kept_reaches_the_control", "Edit1", Raw(LetterA, false, 0, 'y'), TKeyVerdict::Native,
       {"form:121", "edit:121"}},
      {"ctrl_enter_gives_line_feed", "Edit1", Raw(Enter, false, ssCtrl, 10), TKeyVerdict::Native,
       {"form:10", "edit:10"}},
      // The core took the key; its character still reaches the handlers, never the native button.
      {"taken_key_keeps_its_character_from_the_native_control", "Button1", Raw(Enter, false, 0, 13),
       TKeyVerdict::Taken, {"click:Button1", "form:13", "button:13"}},
      {"no_character_no_key_press", "Edit1", Raw(LetterA), TKeyVerdict::Native, {}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Log.clear();
    EXPECT_EQ(RawKeyDown(Control(row.Target), row.Key), row.Verdict);
    EXPECT_EQ(Log, row.Log);
    RawDeactivated(Form.get());
  }
}

TEST_F(CoreRules, ClickNeedsALeftPressAndReleaseInside) {
  auto* label = new TLabel(Form.get(), Form.get());
  label->SetName("Label1");
  label->OnClick = [this](TObject*) { Log.push_back("label"); };
  struct TCase {
    const char* Case;
    TMouseButton Press;
    TMouseButton Release;
    bool Inside;
    bool Pressed;
    bool Clicks;
  };
  const TCase cases[] = {
      {"left_inside", TMouseButton::mbLeft, TMouseButton::mbLeft, true, true, true},
      {"left_released_outside", TMouseButton::mbLeft, TMouseButton::mbLeft, false, true, false},
      {"right_button", TMouseButton::mbRight, TMouseButton::mbRight, true, true, false},
      {"release_without_press", TMouseButton::mbLeft, TMouseButton::mbLeft, true, false, false},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Log.clear();
    if (row.Pressed) RawMouseDown(label, row.Press);
    RawMouseUp(label, row.Release, row.Inside);
    EXPECT_EQ(Log.size(), row.Clicks ? 1u : 0u);
  }
  // A button's click is the native button's own, never also a mouse-up click.
  RawMouseDown(Control("Button1"), TMouseButton::mbLeft);
  RawMouseUp(Control("Button1"), TMouseButton::mbLeft, true);
  Log.clear();
  RawButtonClicked(Control("Button1"));
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button1"}));
}

TEST_F(CoreRules, CloseRequestHidesAWindowThatIsNotShownModally) {
  TForm other(Application);
  other.SetClientSize(120, 60);
  other.Show();
  ASSERT_TRUE(other.Visible());
  RawCloseRequest(&other);
  EXPECT_FALSE(other.Visible());
  EXPECT_EQ(other.ModalResult(), mrNone);
}

// A modal form whose loop is ended by Message, posted to the loop before it starts.
class ModalRules : public CoreRules {
protected:
  int RunModal(const std::function<void(TForm*)>& Message) {
    Dialog = new TForm(Application);
    Dialog->SetBorderStyle(TBorderStyle::bsDialog);
    Dialog->SetClientSize(120, 60);
    TForm* dialog = Dialog;
    PostToLoop([dialog, Message] { Message(dialog); });
    return Dialog->ShowModal();
  }
  TForm* Dialog = nullptr;
};

TEST_F(ModalRules, ResultEndsTheLoopAndTheFormBeforeItIsActiveAgain) {
  EXPECT_EQ(RunModal([](TForm* dialog) { dialog->SetModalResult(mrNo); }), mrNo);
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(Dialog->InModalLoop());
  delete Dialog;
}

TEST_F(ModalRules, CloseRequestWhileModalGivesCancel) {
  EXPECT_EQ(RunModal([](TForm* dialog) { RawCloseRequest(dialog); }), mrCancel);
  EXPECT_FALSE(Dialog->Visible());
  delete Dialog;
}

TEST_F(ModalRules, FormFreedInsideItsOwnLoopEndsItSafely) {
  EXPECT_EQ(RunModal([](TForm* dialog) { delete dialog; }), mrNone);
  // The other windows take input again: the earlier form still acts on keys.
  Play({{TStep::Down, "Edit1", LetterA}, {TStep::Up, "Edit1", LetterA}});
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:65", "edit:Edit1:65"}));
}

TEST_F(ModalRules, KeyHandlerThatFreesTheFormEndsTheLoopSafely) {
  const int result = RunModal([](TForm* dialog) {
    dialog->OnKeyPress = [dialog](TObject*, char&) { delete dialog; };
    EXPECT_EQ(RawKeyDown(dialog, {-9, VK_ESCAPE, 0, false, 27, false}), TKeyVerdict::Taken);
  });
  EXPECT_EQ(result, mrNone);
}

// Keys the system still reports for another form while a form is modal (typed
// before the system moved the focus to it) are the modal form's: its handlers
// see them, the other form's never, not even the release once it is over.
TEST_F(ModalRules, KeysReportedForAnotherFormReachTheModalForm) {
  std::vector<std::string> seen;
  std::vector<TKeyVerdict> verdicts;
  const int result = RunModal([&](TForm* dialog) {
    dialog->OnKeyPress = [&seen, dialog](TObject*, char& key) {
      seen.push_back("press:" + std::to_string(key));
      if (key == 27) dialog->SetModalResult(mrNo);
    };
    dialog->OnKeyUp = [&seen](TObject*, Word& key, TShiftState) { seen.push_back("up:" + std::to_string(key)); };
    verdicts.push_back(RawKeyDown(Control("Edit1"), Raw(LetterA, false, 0, 'a')));
    verdicts.push_back(RawKeyUp(Control("Edit1"), Raw(LetterA)));
    verdicts.push_back(RawKeyDown(Control("Edit1"), Raw(Esc, false, 0, 27)));
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_EQ(seen, (std::vector<std::string>{"press:97", "up:65", "press:27"}));
  EXPECT_EQ(verdicts, (std::vector<TKeyVerdict>(3, TKeyVerdict::Taken)));
  // The Esc comes up in the lookup form once the dialog is gone: it went down in the dialog.
  RawKeyUp(Control("Edit1"), Raw(Esc));
  EXPECT_TRUE(Log.empty());
  delete Dialog;
}

TEST_F(ModalRules, MousePressesClicksAndCloseRequestsForAnotherFormDoNothing) {
  Form->OnClick = [this](TObject*) { Log.push_back("click:form"); };
  bool stillShown = false;
  RunModal([&](TForm* dialog) {
    RawMouseDown(Form.get(), TMouseButton::mbLeft);
    RawMouseUp(Form.get(), TMouseButton::mbLeft, true);
    RawButtonClicked(Control("Button1"));
    RawCloseRequest(Form.get());
    stillShown = Form->Visible();
    dialog->SetModalResult(mrOk);
  });
  EXPECT_TRUE(stillShown);
  EXPECT_TRUE(Log.empty());
  // Once the dialog is gone the form takes them again.
  RawButtonClicked(Control("Button1"));
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button1"}));
  delete Dialog;
}

TEST_F(ModalRules, AnotherFormActivatedPassesTheActivationToTheModalForm) {
  TForm* activeAfter = nullptr;
  RunModal([&](TForm* dialog) {
    Native::Activate(NativeHandleOf(Form.get()));
    for (int i = 0; i < 500 && Native::ActiveForm() != dialog; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    activeAfter = Native::ActiveForm();
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(activeAfter, Dialog);
  delete Dialog;
}

TEST_F(CoreRules, ControlOwnedElsewhereOutlivesItsFormSafely) {
  TComponent owner(nullptr);
  auto* form = new TForm(Application);
  auto* label = new TLabel(&owner, form);
  label->SetCaption("kept");
  label->OnClick = [this](TObject*) { Log.push_back("label"); };
  delete form;
  EXPECT_EQ(label->ParentForm(), nullptr);
  // Whatever a back end still reports for it reaches no form.
  RawMouseDown(label, TMouseButton::mbLeft);
  RawMouseUp(label, TMouseButton::mbLeft, true);
  EXPECT_EQ(RawKeyDown(label, Raw(LetterA, false, 0, 'a')), TKeyVerdict::Native);
  label->SetBounds(1, 2, 3, 4);
  EXPECT_EQ(label->Caption(), "");
  EXPECT_EQ(Log, (std::vector<std::string>{"label"}));
}

TEST_F(CoreRules, BoundsTheCoreSetsAreNotTakenForTheUsersAndTheSystemsAre) {
  Form->SetBounds(100, 50, 253, 110);
  EXPECT_EQ((TRect{Form->Left(), Form->Top(), Form->Width(), Form->Height()}), (TRect{100, 50, 253, 110}));
  EXPECT_EQ(Form->ClientWidth(), 245);
  EXPECT_EQ(Form->ClientHeight(), 83);
  // The system reports a move by the client area (as Qt does) or by the outer rectangle (as Win32 does).
  RawFormBoundsChanged(Form.get(), TRectKind::Client, {304, 173, 300, 100});
  EXPECT_EQ((TRect{Form->Left(), Form->Top(), Form->Width(), Form->Height()}), (TRect{300, 150, 308, 127}));
  RawFormBoundsChanged(Form.get(), TRectKind::Outer, {10, 20, 253, 110});
  EXPECT_EQ((TRect{Form->Left(), Form->Top(), Form->Width(), Form->Height()}), (TRect{10, 20, 253, 110}));
  // The controls keep their places in the client area.
  EXPECT_EQ(Control("Edit2")->Left(), 132);
  EXPECT_EQ(Control("Edit2")->Top(), 41);
}

TEST(ApplicationTitle, FileNameUpToTheFirstDotLowerCasedAfterTheFirstLetter) {
  struct TCase {
    const char* Case;
    std::string Path;
    std::string Title;
  };
  const std::string sep(1, PathDelim);
  const TCase cases[] = {
      {"plain", sep + "opt" + sep + "VESKARI", "Veskari"},
      {"extension", sep + "opt" + sep + "VesKari.EXE", "Veskari"},
      {"two_dots", sep + "x" + sep + "Ab.CD.ef", "Ab"},
      {"first_letter_kept", sep + "x" + sep + "vESKARI", "veskari"},
      {"no_directory", "TOOL", "Tool"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ApplicationTitleOf(row.Path), row.Title);
  }
}

}  // namespace
