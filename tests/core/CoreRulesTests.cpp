// The core's rules, fed with raw events as a back end reports them: the same
// file runs against every back end, so what it checks holds for both.
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/common/Native.h"
#include "tests/support/ProbeLayout.h"

#include <gtest/gtest.h>

#include <chrono>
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

enum class TStep { Down, Repeat, Up, Deactivate };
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
  }

  TControl* Control(const char* name) { return static_cast<TControl*>(Form->FindComponent(name)); }
  TControl* Target(const char* name) { return *name ? Control(name) : Form.get(); }

  void Play(const std::vector<TEventStep>& steps) {
    for (const TEventStep& step : steps) {
      TControl* target = Target(step.Target);
      switch (step.Step) {
        case TStep::Down: RawKeyDown(target, {step.Key.Identity, step.Key.Code, 0, false}); break;
        case TStep::Repeat: RawKeyDown(target, {step.Key.Identity, step.Key.Code, 0, true}); break;
        case TStep::Up: RawKeyUp(target, {step.Key.Identity, step.Key.Code, 0, false}); break;
        case TStep::Deactivate: RawDeactivated(Form.get()); break;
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
    EXPECT_TRUE(RawKeyDown(Form->ActiveControl(), {Tab.Identity, Tab.Code, shift, false}));
    visited.push_back(Form->ActiveControl() ? Form->ActiveControl()->Name() : "none");
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Button2", "Edit1", "Edit2", "Button1", "Edit2", "Edit1"}));
}

TEST_F(CoreRules, KeysTheCoreTakesAreKeptFromTheNativeControl) {
  struct TCase {
    const char* Case;
    const char* Target;
    TKey Key;
    bool Taken;
  };
  const TCase cases[] = {
      {"enter_on_button", "Button1", Enter, true},
      {"space_on_button", "Button1", Space, true},
      {"letter_in_edit", "Edit1", LetterA, false},
      {"enter_in_edit", "Edit1", Enter, false},
      {"space_in_edit", "Edit1", Space, false},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(RawKeyDown(Control(row.Target), {row.Key.Identity, row.Key.Code, 0, false}), row.Taken);
    RawDeactivated(Form.get());
  }
}

TEST_F(CoreRules, KeyPressHandlerThatClearsTheCharacterTakesIt) {
  Form->OnKeyPress = [this](TObject*, char& key) {
    Log.push_back(std::string("form:") + key);
    if (key == 'x') key = 0;
  };
  Control("Edit1")->OnKeyPress = [this](TObject*, char& key) { Log.push_back(std::string("edit:") + key); };
  EXPECT_TRUE(RawKeyPress(Control("Edit1"), 'x'));
  EXPECT_FALSE(RawKeyPress(Control("Edit1"), 'y'));
  EXPECT_EQ(Log, (std::vector<std::string>{"form:x", "form:y", "edit:y"}));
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

TEST_F(CoreRules, CloseBoxHidesAWindowThatIsNotShownModally) {
  TForm other(Application);
  other.SetClientSize(120, 60);
  other.Show();
  ASSERT_TRUE(other.Visible());
  RawCloseBox(&other);
  EXPECT_FALSE(other.Visible());
  EXPECT_EQ(other.ModalResult(), mrNone);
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
