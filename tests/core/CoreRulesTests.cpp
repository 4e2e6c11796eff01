// The core's rules, fed with raw events as a back end reports them: the same
// file runs against every back end (the fake one, Qt and Win32), so what it
// checks holds for all.
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Random.h"
#include "platform/SysUtils.h"
#include "platform/WinSock.h"
#include "platform/core/BlockingCall.h"
#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"
#include "platform/core/SystemColors.h"
#include "tests/core/TestHooks.h"
#include "tests/core/TestScreen.h"
#include "tests/support/FileNameRows.h"
#include "tests/support/ProbeLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand beside TRect, outside
// the unnamed namespace. A failed comparison then prints 385,329 253x110 rather than the raw
// bytes.
void PrintTo(const TRect& Rect, std::ostream* Out) {
  *Out << Rect.Left << "," << Rect.Top << " " << Rect.Width << "x" << Rect.Height;
}

namespace {

// One key as the back ends report it: an identity for the physical key (the
// X11 key code, negated, as the Qt back end makes it), its code and the
// character it gives.
struct TKey {
  int Identity;
  Word Code;
  char Char;
};
constexpr TKey Enter{-36, vkReturn, 13};
constexpr TKey Esc{-9, vkEscape, 27};
constexpr TKey Space{-65, vkSpace, ' '};
constexpr TKey Tab{-23, vkTab, 9};
constexpr TKey LetterA{-38, 'A', 'a'};

// RepeatUp: the release of an auto-repeat pair, as X11 sends while a key is held.
// FocusForm: the system puts the focus on the form's own window.
enum class TStep { Down, Repeat, RepeatUp, Up, Deactivate, Click, FocusForm };
// Target is a control's name, or empty for the form itself. Deactivate and MouseDown don't read
// Key, so their steps leave it as {}.
struct TEventStep {
  TStep Step;
  const char* Target;
  TKey Key;
};

// The probe layout's handlers, doing nothing.
THandlerTable ProbeHandlers() {
  return THandlerTable{.Notify = {{"ButtonClick", [](TObject*) {}}},
                       .Key = {{"FormKeyUp", [](TObject*, Word&, TShiftState) {}},
                               {"EditKeyUp", [](TObject*, Word&, TShiftState) {}}}};
}

TRect BoundsOf(const TControl* Control) {
  // For a form these are the outer bounds on the screen, for a control its place in the form's
  // client area.
  return {Control->Left(), Control->Top(), Control->Width(), Control->Height()};
}

// The probe layout with handlers that do nothing.
std::unique_ptr<TForm> LoadedProbe() {
  auto form = std::make_unique<TForm>(Application);
  form->LoadLayout(ProbeLayout, ProbeHandlers());
  return form;
}

// |2 * offset + size - room| <= 1: the window lies in the middle of the room, to the pixel.
bool CentredIn(int offset, int size, int room) {
  // Doubling avoids dividing an odd remainder: a window of 253 at 385 in 1024 gives 770 + 253 -
  // 1024 = -1, which passes, as 386 would with 1.
  return std::abs(2 * offset + size - room) <= 1;
}

// A form shown with the probe's layout, its handlers logging what they see.
class CoreRules : public testing::Test {
protected:
  void SetUp() override { ShowNewForm(); }
  void ShowNewForm() {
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
    ASSERT_TRUE(WaitUntil([this] { return Native::ActiveForm() == Form.get(); }));
  }
  void TearDown() override { Form.reset(); }

  TControl* Control(const char* name) { return static_cast<TControl*>(Form->FindComponent(name)); }
  // The name of the form's focused control once it is Wanted, else the last one seen.
  static std::string NameOfFocused(TForm* Form, const char* Wanted) {
    std::string name;
    WaitUntil([&] {
      TControl* focused = Form->ActiveControl();
      name = focused ? focused->Name() : "none";
      return name == Wanted;
    });
    return name;
  }
  TControl* Target(const char* name) { return *name ? Control(name) : Form.get(); }

  // Repeat comes before shift among the parameters, but after it in TRawKey. A character of 0
  // stands for a key that types nothing, and system marks the keys the window menu may want, such
  // as those pressed with Alt.
  static TRawKey Raw(TKey key, bool repeat = false, TShiftState shift = 0, char character = 0, bool system = false) {
    return {key.Identity, key.Code, shift, repeat, character, system};
  }

  void Play(const std::vector<TEventStep>& steps) {
    for (const TEventStep& step : steps) {
      TControl* target = Target(step.Target);
      switch (step.Step) {
        case TStep::Down: DeliverKey(target, Raw(step.Key, false, 0, step.Key.Char), false); break;
        case TStep::Repeat: DeliverKey(target, Raw(step.Key, true, 0, step.Key.Char), false); break;
        case TStep::RepeatUp: DeliverKey(target, Raw(step.Key, true), true); break;
        case TStep::Up: DeliverKey(target, Raw(step.Key), true); break;
        case TStep::Deactivate: DeliverDeactivation(Form.get()); break;
        case TStep::Click: DeliverClick(target); break;
        case TStep::FocusForm: Native::SetFocus(NativeHandleOf(Form.get())); break;
      }
    }
  }

  // The layout's handlers capture the fixture and write to Log, so the form must not outlive them;
  // TearDown frees it first.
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
       {{TStep::Down, "Button1", Space}, {TStep::Click, "Edit1", {}}, {TStep::Up, "Button1", Space}},
       {"form:fmProbe:32"}},
      {"auto_repeat_pairs_give_no_release",
       {{TStep::Down, "Edit1", LetterA}, {TStep::RepeatUp, "Edit1", LetterA}, {TStep::Repeat, "Edit1", LetterA},
        {TStep::RepeatUp, "Edit1", LetterA}, {TStep::Repeat, "Edit1", LetterA}, {TStep::Up, "Edit1", LetterA}},
       {"form:fmProbe:65", "edit:Edit1:65"}},
      {"space_held_by_auto_repeat_pairs_clicks_once_let_go",
       {{TStep::Down, "Button1", Space}, {TStep::RepeatUp, "Button1", Space}, {TStep::Repeat, "Button1", Space},
        {TStep::Up, "Button1", Space}},
       {"form:fmProbe:32", "click:Button1"}},
      {"key_on_the_form_itself_reaches_it_once",
       {{TStep::FocusForm, "", {}}, {TStep::Down, "", LetterA}, {TStep::Up, "", LetterA}},
       {"form:fmProbe:65"}},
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
  // Without key preview the form's handlers see only the keys of the form itself.
  Form->SetKeyPreview(false);
  Form->OnKeyPress = [this](TObject*, char& key) { Log.push_back("press:" + std::to_string(key)); };
  Log.clear();
  Play({{TStep::Down, "Edit1", Enter}, {TStep::Up, "Edit1", Enter}});
  RawKeyDown(Control("Edit1"), Raw(LetterA, false, 0, 'a'));
  EXPECT_EQ(Log, (std::vector<std::string>{"edit:Edit1:13"}));
}

TEST_F(CoreRules, TabAndShiftTabFollowTheTabOrder) {
  // The expected names depend on this starting point, which the first activation gives.
  ASSERT_EQ(Form->ActiveControl(), Control("Button1"));
  std::vector<std::string> visited;
  const TShiftState shifts[] = {0, 0, 0, 0, ssShift, ssShift};
  for (TShiftState shift : shifts) {
    // The key goes to whichever control has the focus by now, as a back end would report it. The
    // fourth Tab wraps from Edit2 to Button1, and the first Shift+Tab wraps back from there to
    // Edit2.
    EXPECT_EQ(RawKeyDown(Form->ActiveControl(), Raw(Tab, false, shift, 9)), TKeyVerdict::Taken);
    visited.push_back(Form->ActiveControl() ? Form->ActiveControl()->Name() : "none");
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Button2", "Edit1", "Edit2", "Button1", "Edit2", "Edit1"}));
}

// Controls of the same tab order follow the order they were made in; a form
// with nothing to focus keeps the focus where it is.
TEST_F(CoreRules, TabGoesByTheOrderOfMakingAmongEqualTabOrders) {
  struct TCase {
    const char* Case;
    std::vector<int> TabOrders;  // of the edits made, in order; none for a bare form
    std::vector<std::string> Visited;  // the focused control after each of three Tabs
  };
  const TCase cases[] = {
      {"equal_orders", {0, 0, 1}, {"E1", "E2", "E0"}},
      {"all_equal", {5, 5, 5}, {"E1", "E2", "E0"}},
      {"nothing_to_focus", {}, {"none", "none", "none"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TForm form(Application);
    form.SetClientSize(200, 100);
    for (std::size_t i = 0; i < row.TabOrders.size(); ++i) {
      auto* edit = new TEdit(&form, &form);
      edit->SetName(std::string{'E', static_cast<char>('0' + i)});
      edit->SetBounds(8, 8 + 24 * static_cast<int>(i), 100, 21);
      edit->SetTabOrder(row.TabOrders[i]);
    }
    form.Show();
    ASSERT_TRUE(WaitUntil([&form] { return Native::ActiveForm() == &form; }));
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
      TControl* focused = form.ActiveControl();
      EXPECT_EQ(RawKeyDown(focused ? focused : &form, Raw(Tab, false, 0, 9)), TKeyVerdict::Taken);
      visited.push_back(form.ActiveControl() ? form.ActiveControl()->Name() : "none");
    }
    EXPECT_EQ(visited, row.Visited);
  }
}

// Whatever takes the form away and brings it back, the control that had the
// focus has it again: the one the core focused, or the one the system
// reports focused (as by a click). Hidden forms come back after another
// window had the activation, as each window system then activates them.
TEST_F(CoreRules, FocusComesBackToTheControlThatHadIt) {
  TForm other(Application);
  other.SetClientSize(120, 60);
  const auto otherActive = [&other] {
    other.Show();
    ASSERT_TRUE(WaitUntil([&] { return Native::ActiveForm() == &other; }));
  };
  const auto hiddenAndShown = [this, otherActive] {
    Form->Hide();
    otherActive();
    Form->Show();
  };
  struct TCase {
    const char* Case;
    const char* Focused;
    bool BySystem;
    std::function<void()> AwayAndBack;
  };
  const TCase cases[] = {
      {"hidden_and_shown_again", "Edit2", false, hiddenAndShown},
      {"focused_by_the_system_hidden_and_shown_again", "Edit1", true, hiddenAndShown},
      // As a restore from minimised does, with no deactivation before it.
      {"form_window_takes_the_focus_without_a_deactivation", "Edit2", true,
       [this] {
         Native::SetFocus(NativeHandleOf(Form.get()));
         RawFormFocused(Form.get());
       }},
      {"another_window_active_and_back", "Edit1", false,
       [this, otherActive] {
         otherActive();
         Native::Activate(NativeHandleOf(Form.get()));
       }},
      // As Win32 reports an activation, before any control has the focus again.
      {"activated_with_the_focus_on_the_window_itself", "Edit2", false,
       [this] {
         Native::SetFocus(NativeHandleOf(Form.get()));
         RawActivated(Form.get());
       }},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TControl* focused = Control(row.Focused);
    if (row.BySystem) Native::SetFocus(NativeHandleOf(focused));
    else focused->SetFocus();
    ASSERT_EQ(NameOfFocused(Form.get(), row.Focused), row.Focused);
    row.AwayAndBack();
    EXPECT_EQ(NameOfFocused(Form.get(), row.Focused), row.Focused);
    other.Hide();
    Control("Button1")->SetFocus();
  }
}

TEST_F(CoreRules, FocusedControlThatIsGoneLeavesTheFirstInTheTabOrder) {
  TForm other(Application);
  other.SetClientSize(120, 60);
  auto* edit = new TEdit(Form.get(), Form.get());
  edit->SetName("Edit3");
  edit->SetTabOrder(4);
  edit->SetFocus();
  ASSERT_EQ(NameOfFocused(Form.get(), "Edit3"), "Edit3");
  delete edit;
  Form->Hide();
  other.Show();
  ASSERT_TRUE(WaitUntil([&] { return Native::ActiveForm() == &other; }));
  Form->Show();
  EXPECT_EQ(NameOfFocused(Form.get(), "Button1"), "Button1");
}

// Black or white on a fixed colour by its lightness, whatever the user's
// scheme makes of the window-text colour; a system colour keeps the scheme's.
TEST_F(CoreRules, TextColorReadsOnTheFormsBackground) {
  struct TCase {
    const char* Case;
    TColor Background;
    TColor Text;
  };
  const TCase cases[] = {
      {"aqua", clAqua, clBlack},
      {"white", clWhite, clBlack},
      {"yellow", 0x0000FFFF, clBlack},
      {"light_grey", 0x00C0C0C0, clBlack},
      {"mid_grey_just_light", 0x00808080, clBlack},
      {"mid_grey_just_dark", 0x007F7F7F, clWhite},
      {"navy", 0x00800000, clWhite},
      {"pure_blue", 0x00FF0000, clWhite},
      {"black", clBlack, clWhite},
      {"button_face_follows_the_scheme", clBtnFace, clWindowText},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Form->SetColor(row.Background);
    EXPECT_EQ(Form->Color(), row.Background);
    EXPECT_EQ(Form->TextColor(), row.Text);
    if (const auto told = ToldWindow(Form.get())) {
      EXPECT_EQ(told->Color, row.Background);
      EXPECT_EQ(told->TextColor, row.Text);
    }
  }
}

// What a form's window is told of its colours before anyone sets them, and
// from its stored layout.
TEST_F(CoreRules, FormsWindowIsToldItsColours) {
  TFormLayout aqua = ProbeLayout;
  aqua.Color = clAqua;
  struct TCase {
    const char* Case;
    const TFormLayout* Layout;
    TColor Color;
    TColor Text;
  };
  const TCase cases[] = {
      {"new_form", nullptr, clBtnFace, clWindowText},
      {"stored_probe", &ProbeLayout, clBtnFace, clWindowText},
      {"stored_aqua", &aqua, clAqua, clBlack},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TForm form(Application);
    if (row.Layout) form.LoadLayout(*row.Layout, ProbeHandlers());
    EXPECT_EQ(form.Color(), row.Color);
    EXPECT_EQ(form.TextColor(), row.Text);
    if (const auto told = ToldWindow(&form)) {
      EXPECT_EQ(told->Color, row.Color);
      EXPECT_EQ(told->TextColor, row.Text);
    }
  }
}

// Each control of a stored layout gets its caption, tab order, tag and name
// for screen readers; a layout that names none for a control leaves it none.
TEST_F(CoreRules, LayoutGivesEachControlWhatItStores) {
  static constexpr TControlLayout unnamed[] = {
      {TControlKind::ckEdit, "Edit9", 8, 8, 100, 21, "text", 0, 9, "", "", nullptr},
  };
  TFormLayout withUnnamed = ProbeLayout;
  withUnnamed.Controls = unnamed;
  TForm unnamedForm(Application);
  unnamedForm.LoadLayout(withUnnamed, ProbeHandlers());
  struct TCase {
    const char* Case;
    TControl* Control;
    std::string Caption;
    int TabOrder;
    int Tag;
    std::string AccessibleName;
  };
  const TCase cases[] = {
      {"first_field", Control("Edit1"), "", 2, 1, "First field"},
      {"first_button", Control("Button1"), "One", 0, 0, ""},
      {"second_field", Control("Edit2"), "", 3, 2, "Second field"},
      {"no_accessible_name_given", static_cast<TControl*>(unnamedForm.FindComponent("Edit9")), "text", 0, 9, ""},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    ASSERT_NE(row.Control, nullptr);
    EXPECT_EQ(row.Control->Caption(), row.Caption);
    EXPECT_EQ(row.Control->TabOrder(), row.TabOrder);
    EXPECT_EQ(row.Control->Tag(), row.Tag);
    EXPECT_EQ(row.Control->AccessibleName(), row.AccessibleName);
  }
}

// A scheme changed while the program runs: a form on a system colour draws
// the new scheme's colour once the back end reports the change, text and
// all; a fixed colour stays as it is, and an index the system has no colour
// for draws black, as the system answers for it.
TEST_F(CoreRules, SchemeChangeRedrawsTheSystemColours) {
  const TRgb black{0, 0, 0}, aqua{0, 255, 255};
  const auto scheme = [](TSystemColorRole role) { return TestSchemeColor(role).value_or(TRgb{}); };
  struct TCase {
    const char* Case;
    TColor Background;
    std::function<TRgb()> Drawn, Text;
  };
  const TCase cases[] = {
      {"button_face", clBtnFace, [&] { return scheme(TSystemColorRole::ButtonFace); },
       [&] { return scheme(TSystemColorRole::WindowText); }},
      {"info_background", clInfoBk, [&] { return scheme(TSystemColorRole::InfoBackground); },
       [&] { return scheme(TSystemColorRole::WindowText); }},
      {"menu_bar_last_of_the_table", clMenuBar, [&] { return scheme(TSystemColorRole::MenuBar); },
       [&] { return scheme(TSystemColorRole::WindowText); }},
      {"fixed_aqua", clAqua, [&] { return aqua; }, [&] { return black; }},
      {"unused_index", clSystemColor | 25, [&] { return black; }, [&] { return scheme(TSystemColorRole::WindowText); }},
      {"past_the_table", clSystemColor | 31, [&] { return black; }, [&] { return scheme(TSystemColorRole::WindowText); }},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Form->SetColor(row.Background);
    if (!ChangeTestScheme()) GTEST_SKIP() << "this back end keeps the system's scheme";
    RawSystemColorsChanged(Form.get());
    EXPECT_EQ(DrawnBackground(Form.get()), row.Drawn());
    EXPECT_EQ(DrawnText(Form.get()), row.Text());
  }
}

// Each system colour the platform names stands for its own role, whichever
// back end draws it.
TEST(SystemColors, EachNamedColourStandsForItsRole) {
  using enum TSystemColorRole;
  struct TCase {
    const char* Case;
    TColor Color;
    TSystemColorRole Role;
  };
  const TCase cases[] = {
      {"clScrollBar", clScrollBar, ScrollBar},
      {"clBackground", clBackground, Desktop},
      {"clActiveCaption", clActiveCaption, ActiveCaption},
      {"clInactiveCaption", clInactiveCaption, InactiveCaption},
      {"clMenu", clMenu, Menu},
      {"clWindow", clWindow, Window},
      {"clWindowFrame", clWindowFrame, WindowFrame},
      {"clMenuText", clMenuText, MenuText},
      {"clWindowText", clWindowText, WindowText},
      {"clCaptionText", clCaptionText, CaptionText},
      {"clActiveBorder", clActiveBorder, ActiveBorder},
      {"clInactiveBorder", clInactiveBorder, InactiveBorder},
      {"clAppWorkSpace", clAppWorkSpace, AppWorkspace},
      {"clHighlight", clHighlight, Highlight},
      {"clHighlightText", clHighlightText, HighlightText},
      {"clBtnFace", clBtnFace, ButtonFace},
      {"clBtnShadow", clBtnShadow, ButtonShadow},
      {"clGrayText", clGrayText, GrayText},
      {"clBtnText", clBtnText, ButtonText},
      {"clInactiveCaptionText", clInactiveCaptionText, InactiveCaptionText},
      {"clBtnHighlight", clBtnHighlight, ButtonHighlight},
      {"cl3DDkShadow", cl3DDkShadow, DarkShadow3D},
      {"cl3DLight", cl3DLight, Light3D},
      {"clInfoText", clInfoText, InfoText},
      {"clInfoBk", clInfoBk, InfoBackground},
      {"clHotLight", clHotLight, HotLight},
      {"clGradientActiveCaption", clGradientActiveCaption, GradientActiveCaption},
      {"clGradientInactiveCaption", clGradientInactiveCaption, GradientInactiveCaption},
      {"clMenuHighlight", clMenuHighlight, MenuHighlight},
      {"clMenuBar", clMenuBar, MenuBar},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ColorSourceOf(row.Color).Role, row.Role);
  }
  // A fixed colour is its own red, green and blue.
  const TColorSource fixed = ColorSourceOf(0x00332211);
  EXPECT_FALSE(fixed.Role.has_value());
  EXPECT_EQ(fixed.Rgb, (TRgb{0x11, 0x22, 0x33}));
}

// Where the keyboard puts the focus on a field (Tab, Shift+Tab, the window's
// activation), its whole text is selected, so typing replaces it; the
// program's own focus and a click select nothing.
TEST_F(CoreRules, TheKeyboardsFocusSelectsAFieldsWholeText) {
  struct TCase {
    const char* Case;
    const char* FocusedBefore;
    // The one event under test. It runs after the loop has set the focus and the texts, so it must
    // not count on anything done earlier in the table.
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
         // Edit1 already has the focus here, so the click must neither move it nor select the
         // text.
         RawMouseDown(Control("Edit1"), TMouseButton::mbLeft);
         RawMouseUp(Control("Edit1"), TMouseButton::mbLeft, true);
       },
       "Edit1", "", ""},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    // Focus set by the program selects nothing, so this preparation does not give away the result.
    Control(row.FocusedBefore)->SetFocus();
    // New text leaves nothing selected.
    Control("Edit1")->SetCaption("alpha");
    Control("Edit2")->SetCaption("beta");
    // The joined text is empty only when neither field has a selection. One left over here would
    // make the rows that expect a selection pass without the act.
    ASSERT_EQ(SelectedText(Control("Edit1")) + SelectedText(Control("Edit2")), "");
    row.Act();
    // Read without handling any messages first: the core has to have moved the focus before the
    // Raw call returns.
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
  WaitUntil([&] { return Native::ActiveForm() == &other; });
  EXPECT_EQ(other.ActiveControl(), edit);
  EXPECT_EQ(SelectedText(edit), "first");
}

TEST_F(CoreRules, KeysTheCoreTakesAreKeptFromTheNativeControl) {
  constexpr TKey Alt{-64, vkMenu, 0};
  constexpr TKey F10{-76, 121, 0};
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
  // The handler gets the character by reference, and setting it to 0 stops it. std::to_string
  // makes a number of the char, so 'x' is logged as 120.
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
    // KeyOnly is the answer when the form has cleared the character but the core has not taken the
    // key; Native lets both through.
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
    // The order counts: Enter clicks Button1 first, and only then does the character 13 go to the
    // form and on to the button.
    EXPECT_EQ(Log, row.Log);
    // LetterA goes down in three rows without a release, so it must be forgotten between them to
    // be a new press each time.
    RawDeactivated(Form.get());
  }
}

// A handler that frees the form, whichever it is: the key is taken, so the
// back end leaves the gone window alone, and nothing more runs for it.
TEST_F(CoreRules, HandlerThatFreesItsFormTakesTheKey) {
  enum class THandler { FormKeyPress, ControlKeyPress, FormKeyUp, ControlKeyUp, ButtonClick };
  struct TCase {
    const char* Case;
    THandler Frees;
    const char* Target;
    TKey Key;
    bool Up;
  };
  const TCase cases[] = {
      {"form_key_press_preview", THandler::FormKeyPress, "Edit1", LetterA, false},
      {"control_key_press", THandler::ControlKeyPress, "Edit1", LetterA, false},
      {"button_clicked_by_enter", THandler::ButtonClick, "Button1", Enter, false},
      {"form_key_up_preview", THandler::FormKeyUp, "Edit1", LetterA, true},
      {"control_key_up", THandler::ControlKeyUp, "Edit1", LetterA, true},
      {"button_clicked_by_space_let_go", THandler::ButtonClick, "Button1", Space, true},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TForm* form = LoadedProbe().release();
    auto* target = static_cast<TControl*>(form->FindComponent(row.Target));
    const std::weak_ptr<void> formAlive = form->AliveToken();
    bool after = false;
    const auto freeForm = [form] { delete form; };
    switch (row.Frees) {
      case THandler::FormKeyPress: form->OnKeyPress = [freeForm](TObject*, char&) { freeForm(); }; break;
      case THandler::ControlKeyPress: target->OnKeyPress = [freeForm](TObject*, char&) { freeForm(); }; break;
      case THandler::FormKeyUp: form->OnKeyUp = [freeForm](TObject*, Word&, TShiftState) { freeForm(); }; break;
      case THandler::ControlKeyUp: target->OnKeyUp = [freeForm](TObject*, Word&, TShiftState) { freeForm(); }; break;
      case THandler::ButtonClick: target->OnClick = [freeForm](TObject*) { freeForm(); }; break;
    }
    // Whatever would run after the freeing handler must not.
    if (row.Frees == THandler::FormKeyPress) target->OnKeyPress = [&after](TObject*, char&) { after = true; };
    if (row.Frees == THandler::FormKeyUp) target->OnKeyUp = [&after](TObject*, Word&, TShiftState) { after = true; };
    if (row.Frees == THandler::ButtonClick && !row.Up) target->OnKeyPress = [&after](TObject*, char&) { after = true; };
    const TRawKey key = Raw(row.Key, false, 0, row.Key.Char);
    TKeyVerdict verdict = RawKeyDown(target, key);
    if (row.Up) verdict = RawKeyUp(target, Raw(row.Key));
    EXPECT_EQ(verdict, TKeyVerdict::Taken);
    EXPECT_FALSE(after);
    EXPECT_TRUE(formAlive.expired());
  }
}

// A paste puts in the pasted text's first line, in place of the selection or
// at the caret: decided from the pasted text alone, whatever the field held.
TEST_F(CoreRules, PastePutsInThePastedTextsFirstLine) {
  struct TCase {
    const char* Case;
    const char* Before;
    bool WholeSelected;  // else the caret after the text
    std::string Pasted;
    const char* After;
  };
  const TCase cases[] = {
      {"line_feed_ends_the_line", "", false, "trio.veskari.test\nsecond", "trio.veskari.test"},
      {"carriage_return_ends_the_line", "", false, "a\rb", "a"},
      {"carriage_return_and_line_feed_end_the_line", "", false, "name\r\nnext", "name"},
      {"line_feed_then_carriage_return", "", false, "name\n\rnext", "name"},
      {"no_break_goes_in_whole", "x", false, "plain text", "xplain text"},
      {"empty_first_line_over_the_selection_leaves_nothing", "old", true, "\nname", ""},
      {"break_first_at_the_caret_puts_nothing_in", "kept", false, "\r\nname", "kept"},
      {"lines_sharing_the_selections_ending", "old.example.com", true, "host1.example.com\nhost2.example.com",
       "host1.example.com"},
      {"lines_sharing_the_last_label", "example.test", true, "a.test\nb.test", "a.test"},
      {"lines_that_make_the_old_text", "ab", true, "a\nb", "a"},
      {"at_the_caret_after_the_text", "one.", false, "two\nthree", "one.two"},
  };
  TControl* edit = Control("Edit1");
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    edit->SetCaption(row.Before);
    PlaceCaretAtEnd(edit);
    if (row.WholeSelected) Native::SelectAll(NativeHandleOf(edit));
    RawPaste(edit, row.Pasted);
    EXPECT_EQ(edit->Caption(), row.After);
  }
  // A paste into what is no edit puts nothing anywhere.
  RawPaste(Control("Button1"), "x");
  EXPECT_EQ(Control("Button1")->Caption(), "One");
}

// The character a Windows keyboard gives for a key and whether it is a
// system key, for a system that tells neither (Qt).
TEST(KeyRecord, CharactersAndSystemKeysAreAWindowsKeyboards) {
  constexpr Word F1 = 112, F10 = 121, OpenBracket = 219, Backslash = 220, CloseBracket = 221;
  struct TCase {
    const char* Case;
    Word Code;
    TShiftState Shift;
    bool Release;
    char Typed;
    char Char;
    bool System;
  };
  const TCase cases[] = {
      {"enter", vkReturn, 0, false, '\r', 13, false},
      {"ctrl_enter_is_a_line_feed", vkReturn, ssCtrl, false, 0, 10, false},
      {"ctrl_m_is_a_carriage_return", 'M', ssCtrl, false, 0, 13, false},
      {"ctrl_open_bracket_is_escape", OpenBracket, ssCtrl, false, 0, 27, false},
      {"ctrl_backslash", Backslash, ssCtrl, false, 0, 28, false},
      {"ctrl_close_bracket", CloseBracket, ssCtrl, false, 0, 29, false},
      {"escape", vkEscape, 0, false, 0, 27, false},
      {"backspace", vkBack, 0, false, 0, 8, false},
      {"ctrl_backspace_is_delete", vkBack, ssCtrl, false, 0, 127, false},
      {"tab", vkTab, 0, false, '\t', 9, false},
      {"shift_tab", vkTab, ssShift, false, 0, 9, false},
      {"ctrl_tab_gives_none", vkTab, ssCtrl, false, 0, 0, false},
      {"ctrl_a", 'A', ssCtrl, false, 0, 1, false},
      {"ctrl_z", 'Z', ssCtrl, false, 0, 26, false},
      {"ctrl_shift_a", 'A', ssCtrl | ssShift, false, 0, 1, false},
      {"ctrl_space", vkSpace, ssCtrl, false, 0, ' ', false},
      {"ctrl_digit_gives_none", '1', ssCtrl, false, '1', 0, false},
      {"letter_as_typed", 'A', 0, false, 'a', 'a', false},
      {"shifted_letter_as_typed", 'A', ssShift, false, 'A', 'A', false},
      {"space", vkSpace, 0, false, ' ', ' ', false},
      {"letter_of_another_script_gives_none", 'A', 0, false, 0, 0, false},
      {"typed_control_character_is_no_text", '1', 0, false, '\x1b', 0, false},
      {"typed_delete_is_no_text", 'A', 0, false, '\x7f', 0, false},
      {"typed_tilde_is_the_last_text", '1', 0, false, '~', '~', false},
      {"function_key_gives_none", F1, 0, false, 0, 0, false},
      {"alt_letter_is_a_system_key", 'A', ssAlt, false, 'a', 0, true},
      {"alt_enter_is_a_system_key", vkReturn, ssAlt, false, '\r', 0, true},
      {"alt_alone_is_a_system_key", vkMenu, 0, false, 0, 0, true},
      {"f10_is_a_system_key", F10, 0, false, 0, 0, true},
      {"ctrl_f10_is_a_system_key", F10, ssCtrl, false, 0, 0, true},
      {"ctrl_alt_types_as_altgr", 'Q', ssCtrl | ssAlt, false, '@', '@', false},
      {"release_gives_no_character", vkReturn, 0, true, '\r', 0, false},
      {"alt_release_is_a_system_key", vkMenu, ssAlt, true, 0, 0, true},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const TRawKey key = KeyRecordOf(-7, row.Code, row.Shift, true, row.Release, row.Typed);
    EXPECT_EQ(static_cast<int>(key.Char), static_cast<int>(row.Char));
    EXPECT_EQ(key.System, row.System);
    EXPECT_EQ(key.Identity, -7);
    EXPECT_EQ(key.Code, row.Code);
    EXPECT_EQ(key.Shift, row.Shift);
    EXPECT_TRUE(key.Repeat);
  }
}

// What both back ends dress a frame with.
TEST(FrameDressing, SizeableHasAllAndADialogFrameCloseAlone) {
  struct TCase {
    const char* Case;
    TBorderStyle Style;
    TFrameDressing Dressing;
  };
  const TCase cases[] = {
      {"sizeable", TBorderStyle::bsSizeable,
       {.Sizeable = true, .Icon = true, .MinimizeBox = true, .MaximizeBox = true, .CloseBox = true,
        .FullWindowMenu = true}},
      {"dialog", TBorderStyle::bsDialog,
       {.Sizeable = false, .Icon = false, .MinimizeBox = false, .MaximizeBox = false, .CloseBox = true,
        .FullWindowMenu = false}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_TRUE(FrameDressingOf(row.Style) == row.Dressing);
  }
}

// The main form comes up as the program's starter asked (a shortcut's "Run"
// setting, start /min) at its first show only; every other show is the system's usual.
TEST_F(CoreRules, OnlyTheMainFormsFirstShowIsAsTheStarterAsked) {
  if (!SetTestStarterShowState(TShowState::MinimizedInactive)) GTEST_SKIP() << "the system's own starter asks";
  enum class TBefore { NotShown, Shown, ShownModally };
  struct TCase {
    const char* Case;
    bool Main;
    TBefore Before;
    TShowState Shown;
  };
  const TCase cases[] = {
      {"main_forms_first_show", true, TBefore::NotShown, TShowState::MinimizedInactive},
      {"main_form_shown_again", true, TBefore::Shown, TShowState::Normal},
      {"main_form_shown_modally_before", true, TBefore::ShownModally, TShowState::Normal},
      {"another_forms_first_show", false, TBefore::NotShown, TShowState::Normal},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    ASSERT_EQ(Application->MainForm(), nullptr);
    TForm* form = nullptr;
    std::unique_ptr<TForm> other;
    if (row.Main) {
      Application->CreateForm(form);
    } else {
      other = std::make_unique<TForm>(Application);
      form = other.get();
    }
    form->SetClientSize(120, 60);
    if (row.Before == TBefore::Shown) {
      form->Show();
      form->Hide();
    }
    if (row.Before == TBefore::ShownModally) {
      PostToLoop([form] { form->SetModalResult(mrOk); });
      form->ShowModal();
    }
    form->Show();
    EXPECT_EQ(LastShowState(form), row.Shown);
    if (row.Main) delete form;
  }
}

TEST_F(CoreRules, ClickNeedsALeftPressAndReleaseInside) {
  // Owned by the form and shown in it, so the form frees the label; the test must not.
  auto* label = new TLabel(Form.get(), Form.get());
  label->SetName("Label1");
  label->OnClick = [this](TObject*) { Log.push_back("label"); };
  struct TCase {
    const char* Case;
    TMouseButton Press;
    TMouseButton Release;
    // Whether the button came up over the label, which the back end reports with the release.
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
    // The row without a press shows that a release alone, even inside, does not click.
    if (row.Pressed) RawMouseDown(label, row.Press);
    RawMouseUp(label, row.Release, row.Inside);
    EXPECT_EQ(Log.size(), row.Clicks ? 1u : 0u);
  }
  // A button's click is the native button's own, never also a mouse-up click.
  RawMouseDown(Control("Button1"), TMouseButton::mbLeft);
  RawMouseUp(Control("Button1"), TMouseButton::mbLeft, true);
  Log.clear();
  // The back end's report that the native button was clicked; this is what runs the layout's
  // ButtonClick handler.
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
  // Outside a modal loop there is nothing for a result to end, so closing leaves it at mrNone. The
  // same request in a modal loop gives mrCancel.
  EXPECT_EQ(other.ModalResult(), mrNone);
}

// While a slow blocking call runs on its worker, the window system's messages
// are handled, but a close request and a key that reach the core meanwhile run
// nothing until the call has returned; then they come in their order, the
// key while the form is still shown.
TEST_F(CoreRules, CloseRequestAndKeyDuringABlockingCallAreHandledAfterIt) {
  Control("Edit1")->SetFocus();
  ASSERT_EQ(NameOfFocused(Form.get(), "Edit1"), "Edit1");
  Form->OnKeyUp = [this](TObject*, Word& key, TShiftState) {
    Log.push_back("key " + std::to_string(key) + (Form->Visible() ? " shown" : " hidden"));
  };
  RunBlockingCall([this] {
    Log.push_back("call");
    KeyReachesFromWorker(Control("Edit1"));
    SystemClosesFromWorker(Form.get());
    // A resolver that takes its time: the call outlasts the core's short
    // wait without the loop, so the wait with the windows alive comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  EXPECT_EQ(Log, (std::vector<std::string>{"call"}));
  EXPECT_TRUE(Form->Visible());
  EXPECT_TRUE(WaitUntil([this] { return !Form->Visible(); })) << "the close request was lost";
  EXPECT_EQ(Log, (std::vector<std::string>{"call", "key 65 shown", "edit:Edit1:65"}));
}

// What the user and other programs do while a held lookup runs, delivered
// through the back end as its system delivers it then: after the call it is
// handled once each, in the order it came, through the path it would have
// taken had it come then.
TEST_F(CoreRules, WhatComesDuringABlockingCallIsHandledAfterItInItsOrder) {
  constexpr TKey LetterB{-56, 'B', 'b'};
  constexpr TKey LetterC{-54, 'C', 'c'};
  constexpr TKey F1{-67, vkF1, 0};
  // The program's keys: Esc closes, F1 would open the help, Enter in a field looks up.
  const auto onKeyUp = [this](TObject*, Word& key, TShiftState) {
    if (key == vkEscape) Form->Close();
    if (key == vkF1) Log.push_back("help");
  };
  struct TCase {
    const char* Case;
    const char* Focus;
    const char* FieldText;
    std::function<void()> During;  // on the worker, while the call is held
    const char* FieldAfter;
    bool Closed;
    std::vector<std::string> Handled;
  };
  auto typed = [](std::vector<TKey> keys) {
    std::vector<TEventStep> steps;
    for (const TKey& key : keys) {
      steps.push_back({TStep::Down, "Edit1", key});
      steps.push_back({TStep::Up, "Edit1", key});
    }
    return steps;
  };
  const TCase cases[] = {
      {"esc_with_the_focus_on_a_button_closes", "Button1", "", [this] {
         DuringTheCall([this] { Play({{TStep::Down, "Button1", Esc}, {TStep::Up, "Button1", Esc}}); });
       }, "", true, {}},
      {"close_request_with_the_focus_on_a_button_closes", "Button1", "", [this] {
         SystemClosesFromWorker(Form.get());
       }, "", true, {}},
      {"held_enter_in_a_field_looks_up_once_at_the_release", "Edit1", "", [this] {
         DuringTheCall([this] {
           Play({{TStep::Down, "Edit1", Enter}, {TStep::Repeat, "Edit1", Enter}, {TStep::RepeatUp, "Edit1", Enter},
                   {TStep::Repeat, "Edit1", Enter}, {TStep::RepeatUp, "Edit1", Enter}, {TStep::Repeat, "Edit1", Enter},
                   {TStep::Up, "Edit1", Enter}});
         });
       }, "", false, {"edit:Edit1:13"}},
      {"held_enter_on_a_button_clicks_once", "Button1", "", [this] {
         DuringTheCall([this] {
           Play({{TStep::Down, "Button1", Enter}, {TStep::Repeat, "Button1", Enter},
                   {TStep::Repeat, "Button1", Enter}, {TStep::Up, "Button1", Enter}});
         });
       }, "", false, {"click:Button1"}},
      {"a_kept_key_types_its_character", "Edit1", "x", [this, typed] {
         DuringTheCall([this, typed] { Play(typed({LetterA})); });
       }, "xa", false, {"edit:Edit1:65"}},
      // The activation selects the field's text, which the key after it replaces.
      {"keys_then_an_activation_then_keys_in_that_order", "Edit1", "name", [this, typed] {
         DuringTheCall([this, typed] {
           Play(typed({LetterA, LetterB}));
           DeliverDeactivation(Form.get());
           DeliverActivation(Form.get());
           Play(typed({LetterC}));
         });
       }, "c", false, {"edit:Edit1:65", "edit:Edit1:66", "edit:Edit1:67"}},
      {"a_close_then_keys_that_would_look_up_or_open_the_help", "Edit1", "x", [this, typed] {
         SystemClosesFromWorker(Form.get());
         DuringTheCall([this, typed] {
           Play(typed({Enter, F1}));
         });
       }, "x", true, {}},
      {"sent_paste_click_and_close_keep_their_place_among_typed_keys", "Edit1", "x", [this, typed] {
         DuringTheCall([this, typed] { Play(typed({LetterA})); });
         SystemPastesFromWorker(Control("Edit1"), "P\nsecond line");
         DuringTheCall([this, typed] { Play(typed({LetterB})); });
         SystemClicksFromWorker(Control("Button1"));
         SystemClosesFromWorker(Form.get());
       }, "xaPb", true, {"edit:Edit1:65", "edit:Edit1:66", "click:Button1"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    // A form of its own: one that a row before closed is not shown again.
    Form.reset();
    ShowNewForm();
    if (HasFatalFailure()) return;
    Form->OnKeyUp = onKeyUp;
    Control("Edit1")->SetCaption(row.FieldText);
    Control(row.Focus)->SetFocus();
    ASSERT_EQ(NameOfFocused(Form.get(), row.Focus), row.Focus);
    PlaceCaretAtEnd(Control("Edit1"));
    Log.clear();
    std::vector<std::string> seenInTheCall;
    RunBlockingCall([&] {
      row.During();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      seenInTheCall = Log;
    });
    EXPECT_TRUE(seenInTheCall.empty()) << "handled during the call: " << seenInTheCall.front();
    const std::vector<std::string> handled = row.Handled;
    WaitUntil([&] { return Log.size() >= handled.size() && Form->Visible() != row.Closed; });
    // Nothing more comes later: what was posted meanwhile is handled too.
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(Log, handled);
    EXPECT_EQ(Form->Visible(), !row.Closed);
    EXPECT_EQ(Control("Edit1")->Caption(), row.FieldAfter);
  }
}

// A kept F1 whose handler shows a modal form runs that form's loop; what was
// kept after it waits for the form's end, in its order, and is not lost.
TEST_F(CoreRules, AKeptEventThatShowsAModalFormLeavesTheRestForAfterIt) {
  static constexpr TKey F1{-67, vkF1, 0};
  Control("Edit1")->SetFocus();
  ASSERT_EQ(NameOfFocused(Form.get(), "Edit1"), "Edit1");
  std::unique_ptr<TForm> dialog;
  Form->OnKeyUp = [&](TObject*, Word& key, TShiftState) {
    if (key != vkF1) return;
    Log.push_back("help shown");
    dialog = std::make_unique<TForm>(Application);
    dialog->SetClientSize(120, 60);
    PostToLoop([&] {
      Log.push_back("help closes");
      dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    Log.push_back("help gone");
  };
  RunBlockingCall([this] {
    DuringTheCall([this] {
      Play({{TStep::Down, "Edit1", F1}, {TStep::Up, "Edit1", F1}, {TStep::Down, "Edit1", LetterA},
            {TStep::Up, "Edit1", LetterA}});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  EXPECT_TRUE(WaitUntil([this] { return Log.size() >= 5; }));
  EXPECT_EQ(Log, (std::vector<std::string>{"help shown", "help closes", "help gone", "edit:Edit1:112", "edit:Edit1:65"}));
}

// What the wait guarantees: the call ran on another thread than the
// window's and has ended when the wait returns, its exception comes out, and a
// call from any other thread runs there and then.
TEST_F(CoreRules, ABlockingCallRunsOnAWorkerToItsEndAndItsFailureComesOut) {
  const std::thread::id windowThread = std::this_thread::get_id();
  std::thread::id ranOn;
  bool ended = false;
  RunBlockingCall([&] {
    ranOn = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended = true;
  });
  EXPECT_NE(ranOn, windowThread);
  EXPECT_TRUE(ended);
  struct TCase {
    const char* Case;
    std::chrono::milliseconds Takes;
  };
  const TCase cases[] = {{"quick_call", std::chrono::milliseconds(0)}, {"held_call", std::chrono::milliseconds(20)}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_THROW(RunBlockingCall([&] {
                   std::this_thread::sleep_for(row.Takes);
                   throw std::runtime_error("resolver failed");
                 }),
                 std::runtime_error);
  }
  bool ranThere = false;
  std::thread other([&] {
    const std::thread::id there = std::this_thread::get_id();
    RunBlockingCall([&] { ranThere = std::this_thread::get_id() == there; });
    EXPECT_THROW(RunBlockingCall([] { throw std::runtime_error("failed there"); }), std::runtime_error);
  });
  other.join();
  EXPECT_TRUE(ranThere) << "a call from another thread ran elsewhere";
  // One made inside the wait, by what the system delivers then, runs there
  // and then: the worker is busy with the call waited for.
  bool ranInside = false;
  RunBlockingCall([&] {
    DuringTheCall([&] { RunBlockingCall([&] { ranInside = std::this_thread::get_id() == windowThread; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  EXPECT_TRUE(ranInside) << "a call made inside the wait ran elsewhere";
}

// The busy cursor wakes the worker ahead of the call it announces, and that
// is all: each call still runs once, on the worker, and a cursor that no call
// follows runs nothing, now or later, however long the worker looks first.
TEST_F(CoreRules, TheBusyCursorWakesTheWorkerAndRunsNothingItself) {
  const std::thread::id windowThread = std::this_thread::get_id();
  struct TCase {
    const char* Case;
    int Calls;
    std::chrono::milliseconds Pause;
  };
  const TCase cases[] = {
      {"cursor_then_call", 1, std::chrono::milliseconds(0)},
      {"cursor_alone", 0, std::chrono::milliseconds(0)},
      {"cursor_then_two_calls", 2, std::chrono::milliseconds(0)},
      {"cursor_then_call_after_the_worker_slept", 1, std::chrono::milliseconds(5)},
      {"cursor_alone_then_the_worker_sleeps", 0, std::chrono::milliseconds(5)},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    std::atomic<int> runs{0};
    std::atomic<bool> onTheWindowThread{false};
    Screen->SetCursor(crHourGlass);
    std::this_thread::sleep_for(row.Pause);
    for (int i = 0; i < row.Calls; ++i)
      RunBlockingCall([&] {
        ++runs;
        if (std::this_thread::get_id() == windowThread) onTheWindowThread = true;
      });
    Screen->SetCursor(crDefault);
    EXPECT_EQ(runs.load(), row.Calls);
    // Longer than the worker looks for a call before it sleeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(runs.load(), row.Calls) << "a call ran after its end";
    EXPECT_FALSE(onTheWindowThread.load());
  }
}

// Many calls in a row, each finding the worker looking or asleep and the
// window's thread looking, asleep or in the loop's wait at its end: each runs
// once, on the worker, and none waits for ever (a lost wake-up would hang here).
TEST_F(CoreRules, ManyCallsEachRunOnceWhetherTheWorkerOrTheWaitSleeps) {
  const std::thread::id windowThread = std::this_thread::get_id();
  struct TCase {
    const char* Case;
    int Calls;
    // Before each call, with the cursor up or not; and the call's own length.
    std::chrono::microseconds Pause;
    bool Cursor;
    std::chrono::microseconds Takes;
  };
  using std::chrono::microseconds;
  const TCase cases[] = {
      {"back_to_back", 2000, microseconds(0), false, microseconds(0)},
      {"back_to_back_each_announced", 2000, microseconds(0), true, microseconds(0)},
      {"each_after_the_worker_slept", 100, microseconds(300), false, microseconds(0)},
      {"each_announced_after_the_worker_slept", 100, microseconds(300), true, microseconds(0)},
      {"each_outlasting_the_look_the_wait_sleeps", 100, microseconds(0), false, microseconds(150)},
      {"each_outlasting_the_quiet_wait", 20, microseconds(300), true, microseconds(1500)},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    std::atomic<int> runs{0};
    std::atomic<bool> onTheWindowThread{false};
    int ended = 0;
    for (int i = 0; i < row.Calls; ++i) {
      if (row.Pause.count() > 0) std::this_thread::sleep_for(row.Pause);
      if (row.Cursor) Screen->SetCursor(crHourGlass);
      bool done = false;
      RunBlockingCall([&] {
        ++runs;
        if (std::this_thread::get_id() == windowThread) onTheWindowThread = true;
        if (row.Takes.count() > 0) std::this_thread::sleep_for(row.Takes);
        done = true;
      });
      if (done) ++ended;
      if (row.Cursor) Screen->SetCursor(crDefault);
    }
    EXPECT_EQ(ended, row.Calls) << "a wait returned before its call's end";
    EXPECT_EQ(runs.load(), row.Calls);
    EXPECT_FALSE(onTheWindowThread.load());
  }
}

// What a screen reader is told, read back from the system's accessibility
// interface: a field is named by the layout, never by what is typed into it.
TEST_F(CoreRules, ScreenReadersHearTheLayoutsNamesAndTheFormsRole) {
  // Gives the field a text unlike its layout name, so that a name taken from the text would show
  // up in the comparison.
  Control("Edit1")->SetCaption("typed.example");
  struct TCase {
    const char* Case;
    const char* Target;
    TAccessibleRole Role;
    std::string Name;
  };
  const TCase cases[] = {
      {"form_is_a_frame_named_by_its_caption", "", TAccessibleRole::Frame, "Probe"},
      {"button_by_its_caption", "Button1", TAccessibleRole::PushButton, "One"},
      {"other_button_by_its_caption", "Button2", TAccessibleRole::PushButton, "Two"},
      {"field_by_the_layouts_name_not_its_text", "Edit1", TAccessibleRole::Text, "First field"},
      {"other_field_by_the_layouts_name", "Edit2", TAccessibleRole::Text, "Second field"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    // An empty Target is the form itself, so the same lookup serves the frame and its controls.
    const TAccessibleView view = Native::AccessibleView(NativeHandleOf(Target(row.Target)));
    EXPECT_EQ(view.Role, row.Role);
    EXPECT_EQ(view.Name, row.Name);
    // The probe is shown without a modal loop, so neither it nor its controls may report
    // themselves modal.
    EXPECT_FALSE(view.Modal);
  }
  // A name set later replaces the layout's.
  Control("Edit2")->SetAccessibleName("Renamed");
  EXPECT_EQ(Native::AccessibleView(NativeHandleOf(Control("Edit2"))).Name, "Renamed");
  // Guards against a rename that reaches further than its own control.
  EXPECT_EQ(Native::AccessibleView(NativeHandleOf(Control("Edit1"))).Name, "First field");
}

TEST_F(CoreRules, MessageDialogIsADialogWhoseTextIsALabel) {
  struct TCase {
    const char* Case;
    TMsgDlgType Type;
    const char* Caption;
    int Parts;
    TSystemIcon Icon;
    const char* IconName;
  };
  const TCase cases[] = {
      {"information", mtInformation, "Information", 2, TSystemIcon::Information, "Information"},
      {"warning", mtWarning, "Warning", 2, TSystemIcon::Warning, "Warning"},
      {"error", mtError, "Error", 2, TSystemIcon::Error, "Error"},
      {"confirmation", mtConfirmation, "Confirm", 2, TSystemIcon::Question, "Question"},
      {"custom_without_icon", mtCustom, "", 1, TSystemIcon::None, ""},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    std::unique_ptr<TForm> dialog(CreateMessageDialog("First line\rsecond line", row.Type, 0));
    const TAccessibleView form = Native::AccessibleView(NativeHandleOf(dialog.get()));
    EXPECT_EQ(form.Role, TAccessibleRole::Dialog);
    if (*row.Caption) {
      EXPECT_EQ(form.Name, row.Caption);
    }
    ASSERT_EQ(dialog->ComponentCount(), row.Parts);
    const auto* message = static_cast<TControl*>(dialog->FindComponent("Message"));
    const TAccessibleView text = Native::AccessibleView(NativeHandleOf(message));
    EXPECT_EQ(text.Role, TAccessibleRole::Label);
    EXPECT_EQ(text.Name, "First line\nsecond line");
    if (const auto told = ToldWindow(message)) {
      EXPECT_TRUE(told->WordWrap);
      EXPECT_TRUE(ToldWindow(dialog.get())->MessageFont);
    }
    if (row.Parts == 2) {
      const auto* image = static_cast<TImage*>(dialog->FindComponent("Image"));
      const TAccessibleView icon = Native::AccessibleView(NativeHandleOf(image));
      EXPECT_EQ(icon.Role, TAccessibleRole::Image);
      // Named by the icon's meaning; Win32's screen readers ask the system, not the program.
      EXPECT_EQ(image->AccessibleName(), row.IconName);
      EXPECT_EQ(image->Icon(), row.Icon);
      if (const auto told = ToldWindow(image)) {
        EXPECT_EQ(told->Icon, row.Icon);
      }
    }
  }
}

// A modal form whose loop is ended by Message, posted to the loop before it starts.
class ModalRules : public CoreRules {
protected:
  // Message has to end the loop, by a modal result, a close request or freeing the form; otherwise
  // ShowModal does not return and the test hangs.
  int RunModal(const std::function<void(TForm*)>& Message) {
    Dialog = new TForm(Application);
    Dialog->SetBorderStyle(TBorderStyle::bsDialog);
    Dialog->SetClientSize(120, 60);
    TForm* dialog = Dialog;
    // Posted beforehand because ShowModal returns only when the loop is over. The lambda holds its
    // own copies of the pointer and of Message, so it does not depend on this call's locals.
    PostToLoop([dialog, Message] { Message(dialog); });
    return Dialog->ShowModal();
  }
  // A plain pointer that the test deletes after its checks. Where Message frees the form it
  // dangles, and those tests must not touch it again.
  TForm* Dialog = nullptr;
};

// A blocking call made while a modal form is shown: the keys typed into that
// form meanwhile are still its own afterwards, never the form it returns to.
TEST_F(ModalRules, KeysKeptDuringACallFromAModalFormStayItsOwn) {
  std::vector<std::string> heard;
  const int result = RunModal([&heard, this](TForm* dialog) {
    dialog->OnKeyUp = [&heard, dialog](TObject*, Word& key, TShiftState) {
      heard.push_back("dialog:" + std::to_string(key));
      dialog->SetModalResult(mrOk);
    };
    RunBlockingCall([this, dialog] {
      DuringTheCall([this, dialog] {
        DeliverKey(dialog, Raw(LetterA, false, 0, 'a'), false);
        DeliverKey(dialog, Raw(LetterA), true);
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(heard, (std::vector<std::string>{"dialog:65"}));
  EXPECT_TRUE(Log.empty()) << "the form returned to heard " << Log.front();
  delete Dialog;
}

TEST_F(ModalRules, ResultEndsTheLoopAndTheFormBeforeItIsActiveAgain) {
  EXPECT_EQ(RunModal([](TForm* dialog) { dialog->SetModalResult(mrNo); }), mrNo);
  EXPECT_FALSE(Dialog->Visible());
  // Checked on the object itself, so the dialog has to outlive the loop; the delete comes only
  // afterwards.
  EXPECT_FALSE(Dialog->InModalLoop());
  delete Dialog;
}

// The loop handles messages until one sets the result, and leaves the next
// to the loop that follows; a form shown modally again starts afresh.
TEST_F(ModalRules, LoopEndsWithTheMessageThatSetsTheResult) {
  std::vector<std::string> handled;
  auto* dialog = new TForm(Application);
  dialog->SetClientSize(120, 60);
  PostToLoop([&handled] { handled.push_back("first"); });
  PostToLoop([&handled, dialog] {
    handled.push_back("result");
    dialog->SetModalResult(mrNo);
  });
  PostToLoop([&handled] { handled.push_back("after"); });
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  ASSERT_GE(handled.size(), 2u);
  EXPECT_EQ(handled[1], "result");
  if (OneMessageAStep()) {
    EXPECT_EQ(handled.size(), 2u);
  }
  EXPECT_TRUE(WaitUntil([&handled] { return handled.size() == 3; }));
  // Shown modally again: the earlier result does not end the new loop.
  PostToLoop([&handled, dialog] {
    handled.push_back("again");
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(handled.back(), "again");
  delete dialog;
  if (ModalFormsTold()) {
    EXPECT_EQ(*ModalFormsTold(), 0);
  }
}

// Shown modally for the first time, a form is placed as its position says
// and focuses the first of its tab order; once over, the form that was active
// before is active again, even with another shown after it.
TEST_F(ModalRules, FirstModalShowPlacesAndFocusesAndGivesTheActivationBack) {
  TForm later(Application);
  later.SetClientSize(120, 60);
  later.Show();
  Native::Activate(NativeHandleOf(Form.get()));
  ASSERT_TRUE(WaitUntil([this] { return Native::ActiveForm() == Form.get(); }));
  std::unique_ptr<TForm> dialog = LoadedProbe();
  TRect placed{};
  std::string focused;
  PostToLoop([&] {
    placed = BoundsOf(dialog.get());
    focused = NameOfFocused(dialog.get(), "Button1");
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  const TRect primary = Native::PrimaryMonitor();
  EXPECT_TRUE(CentredIn(placed.Left - primary.Left, placed.Width, primary.Width)) << placed.Left;
  EXPECT_TRUE(CentredIn(placed.Top - primary.Top, placed.Height, primary.Height)) << placed.Top;
  EXPECT_EQ(focused, "Button1");
  EXPECT_TRUE(WaitUntil([this] { return Native::ActiveForm() == Form.get(); }));
}

TEST_F(ModalRules, DialogIsModalToScreenReadersOnlyWhileShownModally) {
  std::vector<std::string> seen;
  // Adds one line per look, such as "dialog_in_its_loop:dialog:modal". Any role other than Dialog
  // is written as frame.
  auto look = [&seen](const char* when, TForm* form) {
    const TAccessibleView view = Native::AccessibleView(NativeHandleOf(form));
    seen.push_back(std::string(when) + (view.Role == TAccessibleRole::Dialog ? ":dialog" : ":frame") +
                   (view.Modal ? ":modal" : ""));
  };
  TForm* probe = Form.get();
  EXPECT_EQ(RunModal([&look, probe](TForm* dialog) {
              // Runs inside the modal loop, the only time at which the dialog may call itself
              // modal. The window behind it must not.
              look("dialog_in_its_loop", dialog);
              look("window_behind_it", probe);
              dialog->SetModalResult(mrOk);
            }),
            mrOk);
  look("dialog_after_its_loop", Dialog);
  // Role and modality are told apart here: after the loop the dialog keeps its role but is no
  // longer modal, and the role changes only with the border style.
  Dialog->SetBorderStyle(TBorderStyle::bsSizeable);
  look("dialog_given_a_sizeable_frame", Dialog);
  EXPECT_EQ(seen, (std::vector<std::string>{"dialog_in_its_loop:dialog:modal", "window_behind_it:frame",
                                            "dialog_after_its_loop:dialog", "dialog_given_a_sizeable_frame:frame"}));
  delete Dialog;
}

TEST_F(ModalRules, ControlThatHadTheFocusHasItBackAfterTheDialog) {
  // Not the first in the tab order, so a fallback to Button1 could not pass for the focus coming
  // back.
  Control("Edit2")->SetFocus();
  EXPECT_EQ(RunModal([](TForm* dialog) { dialog->SetModalResult(mrOk); }), mrOk);
  EXPECT_EQ(NameOfFocused(Form.get(), "Edit2"), "Edit2");
  delete Dialog;
}

TEST_F(ModalRules, CloseRequestWhileModalGivesCancel) {
  // The dialog is only hidden by this and not freed, so it can still be asked for Visible and must
  // be deleted here.
  EXPECT_EQ(RunModal([](TForm* dialog) { RawCloseRequest(dialog); }), mrCancel);
  EXPECT_FALSE(Dialog->Visible());
  delete Dialog;
}

TEST_F(ModalRules, FormFreedInsideItsOwnLoopEndsItSafely) {
  EXPECT_EQ(RunModal([](TForm* dialog) { delete dialog; }), mrNone);
  if (ModalFormsTold()) {
    EXPECT_EQ(*ModalFormsTold(), 0);
  }
  // The other windows take input again: the earlier form still acts on keys.
  Play({{TStep::Down, "Edit1", LetterA}, {TStep::Up, "Edit1", LetterA}});
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:65", "edit:Edit1:65"}));
}

TEST_F(ModalRules, KeyHandlerThatFreesTheFormEndsTheLoopSafely) {
  const int result = RunModal([](TForm* dialog) {
    dialog->OnKeyPress = [dialog](TObject*, char&) { delete dialog; };
    EXPECT_EQ(RawKeyDown(dialog, {-9, vkEscape, 0, false, 27, false}), TKeyVerdict::Taken);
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
    // The verdicts are the dialog's own, for its window to act on, never the lookup field's.
    EXPECT_EQ(KeyReceiverOf(Control("Edit1")), dialog);
    verdicts.push_back(RawKeyDown(Control("Edit1"), Raw(LetterA, false, 0, 'a')));
    verdicts.push_back(RawKeyUp(Control("Edit1"), Raw(LetterA)));
    verdicts.push_back(RawKeyDown(Control("Edit1"), Raw(Esc, false, 0, 27)));
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_EQ(seen, (std::vector<std::string>{"press:97", "up:65", "press:27"}));
  EXPECT_EQ(verdicts, (std::vector<TKeyVerdict>{TKeyVerdict::Native, TKeyVerdict::Taken, TKeyVerdict::Native}));
  EXPECT_EQ(KeyReceiverOf(Control("Edit1")), Control("Edit1"));
  // The Esc comes up in the lookup form once the dialog is gone: it went down in the dialog.
  RawKeyUp(Control("Edit1"), Raw(Esc));
  EXPECT_TRUE(Log.empty());
  delete Dialog;
}

// Keys the system reports for the modal form after its result was set, while
// its loop still handles what had come in, were typed for the form it
// returns to: that form gets them, in order, once the loop is over.
TEST_F(ModalRules, KeysAfterTheResultReachTheFormReturnedTo) {
  Control("Edit1")->SetFocus();
  std::vector<std::string> seen;
  const int result = RunModal([&seen](TForm* dialog) {
    dialog->OnKeyPress = [&seen, dialog](TObject*, char& key) {
      seen.push_back("press:" + std::to_string(key));
      dialog->SetModalResult(mrNo);
    };
    RawKeyDown(dialog, Raw(Esc, false, 0, 27));
    RawKeyUp(dialog, Raw(Esc));
    RawKeyDown(dialog, Raw(LetterA, false, 0, 'a'));
    RawKeyUp(dialog, Raw(LetterA));
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_EQ(seen, (std::vector<std::string>{"press:27"}));
  // The Esc went down in the dialog: its release is no key-up here.
  WaitUntil([this] { return Log.size() >= 2; });
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:65", "edit:Edit1:65"}));
  delete Dialog;
}

TEST_F(ModalRules, MousePressesClicksAndCloseRequestsForAnotherFormDoNothing) {
  Form->OnClick = [this](TObject*) { Log.push_back("click:form"); };
  bool stillShown = false;
  // Pressed before the dialog came up, let go of while it is up.
  RawMouseDown(Form.get(), TMouseButton::mbLeft);
  RunModal([&](TForm* dialog) {
    RawMouseUp(Form.get(), TMouseButton::mbLeft, true);
    RawButtonClicked(Control("Button1"));
    RawCloseRequest(Form.get());
    stillShown = Form->Visible();
    dialog->SetModalResult(mrOk);
  });
  delete Dialog;
  EXPECT_TRUE(stillShown);
  EXPECT_TRUE(Log.empty());
  RawMouseUp(Form.get(), TMouseButton::mbLeft, false);
  // Pressed while the dialog is up, let go of once it is gone: the press was never the form's.
  RunModal([this](TForm* dialog) {
    RawMouseDown(Form.get(), TMouseButton::mbLeft);
    dialog->SetModalResult(mrOk);
  });
  delete Dialog;
  RawMouseUp(Form.get(), TMouseButton::mbLeft, true);
  EXPECT_TRUE(Log.empty());
  // Once the dialog is gone the form takes them again.
  RawButtonClicked(Control("Button1"));
  EXPECT_EQ(Log, (std::vector<std::string>{"click:Button1"}));
}

TEST_F(ModalRules, FormActiveBeforeTheDialogFreedInItsLoopIsLeftAlone) {
  auto* before = new TForm(Application);
  before->SetClientSize(120, 60);
  before->Show();
  ASSERT_TRUE(WaitUntil([before] { return Native::ActiveForm() == before; }));
  EXPECT_EQ(RunModal([before](TForm* dialog) {
              delete before;
              dialog->SetModalResult(mrOk);
            }),
            mrOk);
  EXPECT_FALSE(Dialog->Visible());
  delete Dialog;
}

TEST_F(ModalRules, AnotherFormActivatedPassesTheActivationToTheModalForm) {
  TForm* activeAfter = nullptr;
  RunModal([&](TForm* dialog) {
    Native::Activate(NativeHandleOf(Form.get()));
    WaitUntil([dialog] { return Native::ActiveForm() == dialog; });
    activeAfter = Native::ActiveForm();
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(activeAfter, Dialog);
  delete Dialog;
}

// A modal dialog frame the window manager minimises alone comes back, active:
// its owner could not bring it back. Minimised with its owner, it stays so
// until the activation passed on from the owner restores it.
TEST_F(ModalRules, DialogMinimisedAloneComesBackAndWithItsOwnerWaitsForIt) {
  struct TRow {
    const char* Name;
    bool OwnerFirst;
    bool MinimizedAfter;
  };
  const TRow rows[] = {
      {"the dialog alone", false, false},
      {"its owner first, then the dialog", true, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    bool minimizedAfter = false, activeAfter = false, restoredByActivation = false, told = true;
    RunModal([&](TForm* dialog) {
      if (row.OwnerFirst && !MinimizeByTheWindowManager(Form.get())) told = false;
      if (!MinimizeByTheWindowManager(dialog)) told = false;
      minimizedAfter = Native::Minimized(NativeHandleOf(dialog));
      activeAfter = Native::ActiveForm() == dialog;
      Native::Activate(NativeHandleOf(dialog));
      restoredByActivation = !Native::Minimized(NativeHandleOf(dialog));
      dialog->SetModalResult(mrOk);
    });
    delete Dialog;
    if (!told) GTEST_SKIP() << "only a real window manager minimises a window (the frames session)";
    EXPECT_EQ(minimizedAfter, row.MinimizedAfter);
    if (!row.MinimizedAfter) {
      EXPECT_TRUE(activeAfter);
    }
    EXPECT_TRUE(restoredByActivation);
    Native::Restore(NativeHandleOf(Form.get()));
  }
}

// A field of the modal form keeps what is typed before the system moved the
// focus to it: the key reported for the other form's field is its own, with
// the verdict that has the native field type the character.
TEST_F(ModalRules, FieldOfTheModalFormKeepsKeysReportedForAnotherForm) {
  TControl* receiver = nullptr;
  std::vector<TKeyVerdict> verdicts;
  RunModal([&](TForm* dialog) {
    auto* edit = new TEdit(dialog, dialog);
    edit->SetName("DialogEdit");
    edit->SetBounds(8, 8, 100, 21);
    edit->SetTabOrder(0);
    edit->SetFocus();
    NameOfFocused(dialog, "DialogEdit");
    // The system has the focus on the dialog's window, not yet on its field.
    Native::SetFocus(NativeHandleOf(dialog));
    receiver = KeyReceiverOf(Control("Edit1"));
    verdicts.push_back(RawKeyDown(Control("Edit1"), Raw(LetterA, false, 0, 'a')));
    verdicts.push_back(RawKeyUp(Control("Edit1"), Raw(LetterA)));
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(receiver, Dialog->FindComponent("DialogEdit"));
  EXPECT_EQ(verdicts, (std::vector<TKeyVerdict>{TKeyVerdict::Native, TKeyVerdict::Taken}));
  delete Dialog;
}

// While a form is modal, the keys and activations of the others are passed
// on to it and the rest of their input is dropped; its own input stays its own.
TEST_F(ModalRules, InputOfTheOtherFormsIsPassedOnOrDropped) {
  struct TCase {
    const char* Case;
    TInputKind Kind;
    TInputRoute Route;
  };
  const TCase cases[] = {
      {"key", TInputKind::Key, TInputRoute::ToModalForm},
      {"activation", TInputKind::Activation, TInputRoute::ToModalForm},
      {"mouse_button", TInputKind::MouseButton, TInputRoute::Dropped},
      {"wheel", TInputKind::Wheel, TInputRoute::Dropped},
      {"context_menu", TInputKind::ContextMenu, TInputRoute::Dropped},
      {"text_input", TInputKind::TextInput, TInputRoute::Dropped},
      {"paste", TInputKind::Paste, TInputRoute::Dropped},
      {"drop", TInputKind::Drop, TInputRoute::Dropped},
      {"close_request", TInputKind::CloseRequest, TInputRoute::Dropped},
  };
  Control("Edit1")->SetCaption("kept");
  std::string pastedWhileModal;
  RunModal([&](TForm* dialog) {
    for (const TCase& row : cases) {
      SCOPED_TRACE(row.Case);
      EXPECT_EQ(InputRouteOf(Control("Edit1"), row.Kind), row.Route);
      EXPECT_EQ(InputRouteOf(Form.get(), row.Kind), row.Route);
      EXPECT_EQ(InputRouteOf(dialog, row.Kind), TInputRoute::Own);
    }
    RawPaste(Control("Edit1"), "pasted");
    pastedWhileModal = Control("Edit1")->Caption();
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(pastedWhileModal, "kept");
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(InputRouteOf(Control("Edit1"), row.Kind), TInputRoute::Own);
  }
  delete Dialog;
}

// A control owned by another component than its form: its form gone before
// it, or made with none. Whatever a back end still reports for it reaches no
// form, and the windows of a form that goes go with it.
TEST_F(CoreRules, ControlWithoutAFormIsSafe) {
  struct TCase {
    const char* Case;
    bool MadeOnAForm;  // and that form freed before it
    std::string Caption;  // its caption after that
  };
  const TCase cases[] = {
      {"its_form_gone_before_it", true, ""},
      {"made_with_no_form", false, "kept"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Log.clear();
    const std::optional<int> windowsBefore = WindowsLeft();
    TComponent owner(nullptr);
    auto* form = row.MadeOnAForm ? new TForm(Application) : nullptr;
    auto* label = new TLabel(&owner, form);
    label->SetCaption("kept");
    label->OnClick = [this](TObject*) { Log.push_back("label"); };
    delete form;
    EXPECT_EQ(label->ParentForm(), nullptr);
    if (row.MadeOnAForm && windowsBefore) {
      EXPECT_EQ(*WindowsLeft(), *windowsBefore);
    }
    RawMouseDown(label, TMouseButton::mbLeft);
    RawMouseUp(label, TMouseButton::mbLeft, true);
    EXPECT_EQ(RawKeyDown(label, Raw(LetterA, false, 0, 'a')), TKeyVerdict::Native);
    EXPECT_EQ(RawKeyUp(label, Raw(LetterA)), TKeyVerdict::Native);
    label->SetBounds(1, 2, 3, 4);
    // Its window gone with its form, nothing of it takes the focus.
    label->SetFocus();
    if (row.MadeOnAForm) {
      EXPECT_FALSE(label->Focused());
    }
    EXPECT_EQ(label->Caption(), row.Caption);
    EXPECT_EQ(Log, (std::vector<std::string>{"label"}));
  }
}

// A form's windows go with it, its controls' first; freed while shown, it
// leaves nothing on the screen.
TEST_F(CoreRules, FreedFormLeavesNoWindow) {
  const std::optional<int> before = WindowsLeft();
  if (!before) GTEST_SKIP() << "the back end does not count its windows";
  std::unique_ptr<TForm> form = LoadedProbe();
  form->Show();
  EXPECT_EQ(*WindowsLeft(), *before + 5);
  form.reset();
  EXPECT_EQ(*WindowsLeft(), *before);
  EXPECT_TRUE(WaitUntil([this] { return Native::ActiveForm() == Form.get(); }));
}

TEST_F(CoreRules, BoundsTheCoreSetsAreNotTakenForTheUsersAndTheSystemsAre) {
  // The system reports the core's own placing back; what the core set stays,
  // even where the client area it gives cannot tell it (narrower than the frame).
  struct TCase {
    const char* Case;
    TBorderStyle Style;
    TRect Set;
    int ClientWidth, ClientHeight;
  };
  const TCase cases[] = {
      {"sizeable", TBorderStyle::bsSizeable, {100, 50, 253, 110}, 245, 83},
      {"dialog_frame", TBorderStyle::bsDialog, {100, 50, 253, 110}, 247, 85},
      {"narrower_and_lower_than_its_frame", TBorderStyle::bsSizeable, {7, 9, 5, 20}, 0, 0},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Form->SetBorderStyle(row.Style);
    Form->SetBounds(row.Set.Left, row.Set.Top, row.Set.Width, row.Set.Height);
    EXPECT_EQ((TRect{Form->Left(), Form->Top(), Form->Width(), Form->Height()}), row.Set);
    EXPECT_EQ(Form->ClientWidth(), row.ClientWidth);
    EXPECT_EQ(Form->ClientHeight(), row.ClientHeight);
    if (const auto told = ToldWindow(Form.get())) {
      const TFrameMetrics frame = Form->Frame();
      EXPECT_EQ(told->Bounds, row.Set);
      EXPECT_EQ(told->Client, (TRect{row.Set.Left + frame.Border, row.Set.Top + frame.CaptionHeight + frame.Border,
                                     row.ClientWidth, row.ClientHeight}));
    }
  }
  Form->SetBorderStyle(TBorderStyle::bsSizeable);
  Form->SetBounds(100, 50, 253, 110);
  // The system reports a move by the client area (as Qt does) or by the outer rectangle (as Win32 does).
  RawFormBoundsChanged(Form.get(), TRectKind::Client, {304, 173, 300, 100});
  EXPECT_EQ((TRect{Form->Left(), Form->Top(), Form->Width(), Form->Height()}), (TRect{300, 150, 308, 127}));
  RawFormBoundsChanged(Form.get(), TRectKind::Outer, {10, 20, 253, 110});
  EXPECT_EQ((TRect{Form->Left(), Form->Top(), Form->Width(), Form->Height()}), (TRect{10, 20, 253, 110}));
  // The controls keep their places in the client area.
  EXPECT_EQ(Control("Edit2")->Left(), 132);
  EXPECT_EQ(Control("Edit2")->Top(), 41);
}

// Twenty words of nine letters: 1194 pixels of the fake message font in one line.
std::string TwentyWords() {
  std::string text;
  for (int i = 0; i < 20; ++i) {
    // 20 words of 9 letters and 19 blanks are 199 characters, at 6 pixels each. A line of 8 words
    // has 79, or 474 pixels; one of 13 has 129, or 774.
    if (i) text += ' ';
    text.append(9, static_cast<char>('a' + i));
  }
  return text;
}

TEST_F(CoreRules, WindowAndMessageDialogAreCentredOnThePrimaryMonitor) {
  struct TCase {
    const char* Case;
    TRect Primary;
    TRect Window;  // the probe's outer bounds once shown
    TRect Dialog;  // an information dialog of TwentyWords(), wrapped within half the monitor's width
    int TextWidth;
  };
  // Dialog: 3 lines of 8 words (474 pixels) beside the icon in a 551 x 129 frame on a
  // 1024-pixel monitor, 2 lines of 13 words (774) in 851 x 122 on a 1600-pixel one.
  const TCase cases[] = {
      {"single_monitor_at_the_origin", {0, 0, 1024, 768}, {385, 329, 253, 110}, {237, 320, 551, 129}, 474},
      {"primary_right_of_another", {1024, 0, 1024, 768}, {1409, 329, 253, 110}, {1261, 320, 551, 129}, 474},
      {"primary_below_and_right_wider", {1280, 200, 1600, 900}, {1953, 595, 253, 110}, {1655, 589, 851, 122}, 774},
  };
  bool systemScreen = false;
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    if (!SetTestScreen(row.Primary, 96)) {
      systemScreen = true;
      break;
    }
    EXPECT_EQ(Screen->Width(), row.Primary.Width);
    EXPECT_EQ(Screen->Height(), row.Primary.Height);
    const std::unique_ptr<TForm> window = LoadedProbe();
    window->Show();
    EXPECT_EQ(BoundsOf(window.get()), row.Window);
    const std::unique_ptr<TMessageForm> dialog(CreateMessageDialog(TwentyWords(), mtInformation, 0));
    EXPECT_EQ(BoundsOf(dialog.get()), row.Dialog);
    const auto* message = static_cast<TControl*>(dialog->FindComponent("Message"));
    EXPECT_EQ(message->Width(), row.TextWidth);
    // The icon in the margin (12 x 13 of the fake font's dialog units), the
    // text the icon's width and a spacing of 15 after it.
    EXPECT_EQ(BoundsOf(static_cast<TControl*>(dialog->FindComponent("Image"))), (TRect{12, 13, 32, 32}));
    EXPECT_EQ(message->Left(), 59);
    EXPECT_EQ(message->Top(), 13);
    if (const auto told = ToldWindow(message)) {
      EXPECT_EQ(told->Bounds, BoundsOf(message));
    }
  }
  if (!systemScreen) return;
  // The system's own screen: its primary monitor, wherever it lies.
  const TRect primary = Native::PrimaryMonitor();
  ASSERT_GT(primary.Width, 253);
  const std::unique_ptr<TForm> window = LoadedProbe();
  window->Show();
  EXPECT_TRUE(CentredIn(window->Left() - primary.Left, window->Width(), primary.Width)) << window->Left();
  EXPECT_TRUE(CentredIn(window->Top() - primary.Top, window->Height(), primary.Height)) << window->Top();
  const std::unique_ptr<TMessageForm> dialog(CreateMessageDialog(TwentyWords(), mtInformation, 0));
  EXPECT_TRUE(CentredIn(dialog->Left() - primary.Left, dialog->Width(), primary.Width)) << dialog->Left();
  EXPECT_TRUE(CentredIn(dialog->Top() - primary.Top, dialog->Height(), primary.Height)) << dialog->Top();
  const int textWidth = static_cast<TControl*>(dialog->FindComponent("Message"))->Width();
  EXPECT_GT(textWidth, 0);
  EXPECT_LE(textWidth, primary.Width / 2);
}

// A form of a designed position keeps the place its layout gives, shown
// normally or modally.
TEST_F(CoreRules, DesignedPositionIsKeptWhenShown) {
  TFormLayout designed = ProbeLayout;
  designed.Position = TPosition::poDesigned;
  struct TCase {
    const char* Case;
    bool Modal;
  };
  const TCase cases[] = {{"shown", false}, {"shown_modally", true}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    TForm form(Application);
    form.LoadLayout(designed, ProbeHandlers());
    TRect placed{};
    if (row.Modal) {
      PostToLoop([&form, &placed] {
        placed = BoundsOf(&form);
        form.SetModalResult(mrOk);
      });
      form.ShowModal();
    } else {
      form.Show();
      placed = BoundsOf(&form);
    }
    EXPECT_EQ(placed, (TRect{192, 114, 253, 110}));
  }
}

TEST_F(CoreRules, StoredLayoutScalesToTheScreensPixelsPerInch) {
  struct TCase {
    const char* Case;
    int PixelsPerInch;
    TRect Outer;  // stored 192, 114, 253, 110
    TRect Button1;  // stored 8, 13, 116, 25
    TRect Edit2;  // stored 132, 41, 100, 21
    int FontHeight;  // stored -11
    TRect Centred;  // shown on a 1024 x 768 primary monitor at the origin
  };
  // Each length times ppi / 96, to the nearest pixel, halves away from zero.
  const TCase cases[] = {
      {"designed_at_96", 96, {192, 114, 253, 110}, {8, 13, 116, 25}, {132, 41, 100, 21}, -11, {385, 329, 253, 110}},
      {"125_percent", 120, {240, 143, 316, 138}, {10, 16, 145, 31}, {165, 51, 125, 26}, -14, {354, 315, 316, 138}},
      {"150_percent_halves_away_from_zero", 144, {288, 171, 380, 165}, {12, 20, 174, 38}, {198, 62, 150, 32}, -17,
       {322, 301, 380, 165}},
      {"200_percent", 192, {384, 228, 506, 220}, {16, 26, 232, 50}, {264, 82, 200, 42}, -22, {259, 274, 506, 220}},
      {"72_smaller", 72, {144, 86, 190, 83}, {6, 10, 87, 19}, {99, 31, 75, 16}, -8, {417, 342, 190, 83}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const bool screenSet = SetTestScreen({0, 0, 1024, 768}, row.PixelsPerInch);
    // On the system's screen only the row of its own resolution applies.
    if (!screenSet && Screen->PixelsPerInch() != row.PixelsPerInch) continue;
    EXPECT_EQ(Screen->PixelsPerInch(), row.PixelsPerInch);
    const std::unique_ptr<TForm> form = LoadedProbe();
    EXPECT_EQ(BoundsOf(form.get()), row.Outer);
    EXPECT_EQ(BoundsOf(static_cast<TControl*>(form->FindComponent("Button1"))), row.Button1);
    EXPECT_EQ(BoundsOf(static_cast<TControl*>(form->FindComponent("Edit2"))), row.Edit2);
    EXPECT_EQ(form->FontHeight(), row.FontHeight);
    EXPECT_EQ(form->FontName(), "MS Sans Serif");
    if (const auto told = ToldWindow(static_cast<TControl*>(form->FindComponent("Edit2")))) {
      EXPECT_EQ(told->Bounds, row.Edit2);
      EXPECT_EQ(ToldWindow(form.get())->Bounds, row.Outer);
      EXPECT_EQ(ToldWindow(form.get())->FontHeight, row.FontHeight);
    }
    if (!screenSet) continue;
    form->Show();
    EXPECT_EQ(BoundsOf(form.get()), row.Centred);
  }
}

// The screen's cursor changes at once, and the system hears of a change only:
// the same cursor again costs nothing. A modal form shows the default cursor
// while it runs and gives the earlier one back.
TEST_F(CoreRules, ScreenCursorChangesAtOnceAndOnlyWhenItDiffers) {
  struct TCase {
    const char* Case;
    TCursor Set;
    bool Modal;
    TCursor Shown;
    TCursor ShownInTheModalLoop;
    int CursorsSet;  // counted from the start of the test
  };
  const TCase cases[] = {
      {"hourglass", crHourGlass, false, crHourGlass, 0, 1},
      {"hourglass_again_tells_the_system_nothing", crHourGlass, false, crHourGlass, 0, 1},
      {"back_to_the_default", crDefault, false, crDefault, 0, 2},
      {"modal_form_shows_the_default_and_gives_the_hourglass_back", crHourGlass, true, crHourGlass, crDefault, 5},
  };
  const std::optional<int> before = CursorsSet();
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Screen->SetCursor(row.Set);
    TCursor inLoop = 0;
    if (row.Modal) {
      auto* dialog = new TForm(Application);
      dialog->SetClientSize(120, 60);
      PostToLoop([dialog, &inLoop] {
        inLoop = ShownCursor();
        dialog->SetModalResult(mrOk);
      });
      EXPECT_EQ(dialog->ShowModal(), mrOk);
      delete dialog;
      EXPECT_EQ(inLoop, row.ShownInTheModalLoop);
    }
    EXPECT_EQ(Screen->Cursor(), row.Set);
    EXPECT_EQ(ShownCursor(), row.Shown);
    if (before) {
      EXPECT_EQ(*CursorsSet() - *before, row.CursorsSet);
    }
  }
}

// A button that Space holds is drawn down until the Space goes up, the focus
// moves on, the window loses the activation or the mouse is pressed.
TEST_F(CoreRules, ButtonHeldBySpaceIsDrawnDownUntilLetGo) {
  struct TCase {
    const char* Case;
    std::vector<TEventStep> Steps;
    bool DrawnDown;
  };
  const TCase cases[] = {
      {"space_down", {{TStep::Down, "Button1", Space}}, true},
      {"space_held", {{TStep::Down, "Button1", Space}, {TStep::Repeat, "Button1", Space}}, true},
      {"space_held_by_auto_repeat_pairs",
       {{TStep::Down, "Button1", Space}, {TStep::RepeatUp, "Button1", Space}, {TStep::Repeat, "Button1", Space}},
       true},
      {"space_up", {{TStep::Down, "Button1", Space}, {TStep::Up, "Button1", Space}}, false},
      {"tab_away", {{TStep::Down, "Button1", Space}, {TStep::Down, "Button1", Tab}}, false},
      {"window_deactivated", {{TStep::Down, "Button1", Space}, {TStep::Deactivate, "", {}}}, false},
      {"mouse_pressed_elsewhere", {{TStep::Down, "Button1", Space}, {TStep::Click, "Edit1", {}}}, false},
      {"enter_draws_nothing", {{TStep::Down, "Button1", Enter}}, false},
      {"space_in_an_edit_draws_no_button", {{TStep::Down, "Edit1", Space}}, false},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Control("Button1")->SetFocus();
    Play(row.Steps);
    EXPECT_EQ(DrawnPressed(Control("Button1")), row.DrawnDown);
    RawDeactivated(Form.get());
  }
}

// Another control freed while Space holds a button changes nothing of it.
TEST_F(CoreRules, ButtonHeldBySpaceOutlivesAnotherControlGoing) {
  Control("Button1")->SetFocus();
  Play({{TStep::Down, "Button1", Space}});
  delete new TEdit(Form.get(), Form.get());
  EXPECT_TRUE(DrawnPressed(Control("Button1")));
  Play({{TStep::Up, "Button1", Space}});
  EXPECT_FALSE(DrawnPressed(Control("Button1")));
  EXPECT_EQ(Log, (std::vector<std::string>{"form:fmProbe:32", "click:Button1"}));
}

// The frame the form asks for is the one its window gets, and the one the
// core's frame arithmetic and a screen reader go by.
TEST_F(CoreRules, BorderStyleReachesTheWindow) {
  struct TCase {
    const char* Case;
    TBorderStyle Style;
    bool DialogFrame;
    TAccessibleRole Role;
    int ClientWidth;  // of the 253-pixel-wide probe
  };
  const TCase cases[] = {
      {"dialog", TBorderStyle::bsDialog, true, TAccessibleRole::Dialog, 247},
      {"sizeable_again", TBorderStyle::bsSizeable, false, TAccessibleRole::Frame, 245},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Form->SetBorderStyle(row.Style);
    EXPECT_EQ(Form->BorderStyle(), row.Style);
    EXPECT_EQ(DrawnWithDialogFrame(Form.get()), row.DialogFrame);
    EXPECT_EQ(Native::AccessibleView(NativeHandleOf(Form.get())).Role, row.Role);
    EXPECT_EQ(Form->Width(), 253);
    EXPECT_EQ(Form->ClientWidth(), row.ClientWidth);
    if (const auto told = ToldWindow(Form.get())) {
      EXPECT_EQ(told->Client.Width, row.ClientWidth);
    }
  }
}

// The focus set on a form not shown yet is where its first show puts it.
TEST_F(CoreRules, FocusSetBeforeTheFirstShowIsWhereTheShowPutsIt) {
  std::unique_ptr<TForm> other = LoadedProbe();
  static_cast<TControl*>(other->FindComponent("Edit2"))->SetFocus();
  other->Show();
  EXPECT_EQ(NameOfFocused(other.get(), "Edit2"), "Edit2");
  other->Hide();
}

// What a back end may ask of a control it holds no form for, or of none.
TEST_F(CoreRules, AnswersForNoControlAreNone) {
  EXPECT_EQ(FormOf(nullptr), nullptr);
  EXPECT_EQ(NativeHandleOf(nullptr), nullptr);
  EXPECT_EQ(ModalFormOver(nullptr), nullptr);
  EXPECT_EQ(FormOf(Control("Edit1")), Form.get());
  EXPECT_EQ(FormOf(Form.get()), Form.get());
}

// The words the test's main handed to the start-up (CoreTestMain.cpp): the
// empty one is no word, and past the last there is nothing.
TEST(CommandLine, WordsHandedToTheStartUpAreTheParameters) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads its words from the system's command line only";
#endif
  struct TCase {
    const char* Case;
    int Index;
    std::string Word;
  };
  const TCase cases[] = {
      {"first", 1, "first"},
      {"empty_word_dropped", 2, "Second word"},
      {"past_the_last_word", 3, ""},
      {"far_past_the_last_word", 100000, ""},
      {"negative", -1, ""},
      {"far_negative", -100000, ""},
  };
  EXPECT_EQ(ParamCount(), 2);
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ParamStr(row.Index), row.Word);
  }
  // Word 0 is the executable itself, by its full path.
  const std::string executable = ParamStr(0);
  EXPECT_EQ(executable.substr(0, 1), std::string(1, PathDelim));
  EXPECT_NE(executable.find("core_tests"), std::string::npos) << executable;
}

// A file's directory and a changed extension, by this system's delimiters.
TEST(FileNames, DirectoryAndExtensionBySystemDelimiters) {
  struct TCase {
    const char* Case;
    std::string Path;
    std::string Dir;
    std::string WithBak;  // ChangeFileExt(Path, ".bak")
  };
#ifdef _WIN32
  const TCase cases[] = {
      {"in_a_directory", "C:\\opt\\x\\tool.exe", "C:\\opt\\x", "C:\\opt\\x\\tool.bak"},
      {"at_the_drive_root", "C:\\tool", "C:\\", "C:\\tool.bak"},
      {"after_the_drive_alone", "C:tool.a.b", "C:", "C:tool.a.bak"},
      {"dot_in_the_directory_only", "C:\\x.d\\tool", "C:\\x.d", "C:\\x.d\\tool.bak"},
      {"double_delimiter_kept", "\\\\srv", "\\\\", "\\\\srv.bak"},
      {"no_directory", "tool.txt", "", "tool.bak"},
  };
#else
  const TCase cases[] = {
      {"in_a_directory", "/opt/x/tool.exe", "/opt/x", "/opt/x/tool.bak"},
      {"at_the_root", "/tool", "/", "/tool.bak"},
      {"two_dots", "/opt/tool.a.b", "/opt", "/opt/tool.a.bak"},
      {"dot_in_the_directory_only", "/x.d/tool", "/x.d", "/x.d/tool.bak"},
      {"double_delimiter_kept", "//srv", "//", "//srv.bak"},
      {"trailing_delimiter", "/opt/x/", "/opt/x", "/opt/x/.bak"},
      {"no_directory", "tool.txt", "", "tool.bak"},
      {"dot_file", ".profile", "", ".bak"},
  };
#endif
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ExtractFileDir(row.Path), row.Dir);
    EXPECT_EQ(ChangeFileExt(row.Path, ".bak"), row.WithBak);
  }
}

// An entry's attribute word is asked of the system once, only where the
// listing could not tell it all.
TEST(DirEntry, AttributesAskedOnceWhereTheListingCannotTell) {
  static int asked = 0;
  const auto complete = [](const TDirEntry& entry, const void* listing) {
    ++asked;
    return entry.KnownAttr() | *static_cast<const int*>(listing);
  };
  const int readOnly = faReadOnly;
  struct TCase {
    const char* Case;
    TDirEntry::TCompleteAttr Complete;
    int Attr;
    int Asked;
  };
  const TCase cases[] = {
      {"known_whole", nullptr, faArchive, 0},
      {"completed_by_the_system", complete, faArchive | faReadOnly, 1},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    asked = 0;
    const TDirEntry entry("f", faArchive, row.Complete, &readOnly);
    EXPECT_EQ(entry.Attr(), row.Attr);
    EXPECT_EQ(entry.Attr(), row.Attr);
    EXPECT_EQ(asked, row.Asked);
  }
}

// The message text's line breaks: CR, LF and CR LF each one line break.
TEST(MessageDialog, LineBreaksOfAnyKindAreOne) {
  struct TCase {
    const char* Case;
    std::string Text;
    std::string Shown;
  };
  const TCase cases[] = {
      {"cr", "a\rb", "a\nb"},
      {"cr_lf", "a\r\nb", "a\nb"},
      {"lf", "a\nb", "a\nb"},
      {"cr_cr_lf", "a\r\r\nb", "a\n\nb"},
      {"lf_cr", "a\n\rb", "a\n\nb"},
      {"cr_at_the_end", "a\r", "a\n"},
      {"cr_lf_at_the_start", "\r\nb", "\nb"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(DialogLineBreaks(row.Text), row.Shown);
  }
}

// The run-time library's generator: the same sequence for the same seed.
TEST(Random, SequenceOfASeed) {
  struct TCase {
    const char* Case;
    std::uint32_t Seed;
    std::vector<int> Drawn;  // Random(1000), five times
    std::uint32_t SeedAfter;
  };
  const TCase cases[] = {
      {"zero", 0, {0, 31, 861, 202, 272}, 1172187917u},
      {"small", 12345, {385, 289, 79, 553, 633}, 2721613530u},
      {"largest", 0xFFFFFFFFu, {968, 201, 519, 132, 874}, 3754609368u},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    RandSeed = row.Seed;
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(Random(1000));
    EXPECT_EQ(drawn, row.Drawn);
    EXPECT_EQ(RandSeed, row.SeedAfter);
  }
}

// An owner frees what it owns, the last made first; a component freed on its
// own leaves its owner's list.
TEST(Components, OwnerFreesWhatItOwns) {
  std::vector<std::string> freed;
  class TWitness : public TComponent {
  public:
    TWitness(TComponent* AOwner, const std::string& AName, std::vector<std::string>& Freed)
        : TComponent(AOwner), FFreed(Freed) {
      SetName(AName);
    }
    ~TWitness() override { FFreed.push_back(Name()); }

  private:
    std::vector<std::string>& FFreed;
  };
  auto* owner = new TComponent(nullptr);
  new TWitness(owner, "first", freed);
  auto* second = new TWitness(owner, "second", freed);
  new TWitness(second, "inner", freed);
  new TWitness(owner, "third", freed);
  delete owner->FindComponent("first");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent("first"), nullptr);
  EXPECT_EQ(owner->FindComponent("second"), second);
  EXPECT_EQ(owner->FindComponent(""), nullptr);
  delete owner;
  EXPECT_EQ(freed, (std::vector<std::string>{"first", "third", "second", "inner"}));
}

// The socket calls the program makes, where no name server is needed: their
// answers, their errors, and the host entry copied into storage of our own.
TEST(WindowsSockets, CallsAnswerAndFailAsWindowsSocketsDoes) {
  WSADATA data{};
  ASSERT_EQ(WSAStartup(0x0101, &data), 0);
  // What a lookup of a dotted address gives: its type, length and addresses.
  const auto entryOf = [](const hostent* host) {
    if (!host) return std::string("none ").append(std::to_string(WSAGetLastError()));
    std::string text = std::to_string(host->h_addrtype) + " " + std::to_string(host->h_length);
    for (char** address = host->h_addr_list; *address; ++address) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(*address);
      text.append(" ").append(std::to_string(bytes[0])).append(".").append(std::to_string(bytes[3]));
    }
    return text + (host->h_aliases ? "" : " no_aliases");
  };
  // A failing call on a thread of its own, whose last error is that call's alone.
  const auto failure = [](const std::function<int()>& call) {
    std::string answer;
    std::thread([&] {
      const int result = call();
      answer = std::to_string(result) + " " + std::to_string(WSAGetLastError());
    }).join();
    return answer;
  };
  struct TCase {
    const char* Case;
    std::function<std::string()> Call;
    std::string Answer;
  };
  const TCase cases[] = {
      {"start_up_grants_the_version_asked", [&data] { return std::to_string(data.wVersion); }, "257"},
      {"start_up_describes_the_system_within_its_room",
       [&data] {
         const std::size_t length = strnlen(data.szDescription, sizeof data.szDescription);
         return std::string(length > 0 && length < sizeof data.szDescription ? "described" : "not");
       },
       "described"},
      {"start_up_without_a_record", [] { return std::to_string(WSAStartup(0x0101, nullptr)); }, "10014"},
      {"start_up_describes_its_status",
       [&data] { return std::string(data.szSystemStatus[0] ? "described" : "not"); }, "described"},
#ifdef _WIN32
      {"start_up_tells_the_highest_version", [&data] { return std::to_string(data.wHighVersion); }, "514"},
#else
      {"start_up_tells_the_highest_version", [&data] { return std::to_string(data.wHighVersion); }, "257"},
#endif
      {"host_name_into_nothing", [&failure] { return failure([] { return gethostname(nullptr, 16); }); },
       "-1 10014"},
      {"host_name_into_negative_room",
       [&failure] {
         return failure([] {
           char name[16];
           return gethostname(name, -1);
         });
       },
       "-1 10014"},
      {"host_name",
       [] {
         char name[256] = {};
         const int result = gethostname(name, static_cast<int>(sizeof name));
         return result == 0 && name[0] ? std::string("named") : std::to_string(result);
       },
       "named"},
      {"address_lookup_of_nothing",
       [&failure] { return failure([] { return gethostbyaddr(nullptr, 4, AF_INET) ? 0 : -1; }); }, "-1 10014"},
      {"dotted_name_is_its_address", [&entryOf] { return entryOf(gethostbyname("127.0.0.1")); }, "2 4 127.1"},
      {"dotted_name_is_its_official_name",
       [] {
         const hostent* host = gethostbyname("127.0.0.1");
         return std::string(host && host->h_name ? host->h_name : "none");
       },
       "127.0.0.1"},
      {"next_lookup_replaces_the_entry",
       [&entryOf] {
         const hostent* first = gethostbyname("127.0.0.1");
         const hostent* second = gethostbyname("10.0.0.9");
         return std::string(first == second ? "same " : "other ") + entryOf(second);
       },
       "same 2 4 10.9"},
      {"address_as_text", [] { return std::string(inet_ntoa(in_addr{{.S_addr = inet_addr("127.0.0.1")}})); },
       "127.0.0.1"},
      {"widest_address_as_text", [] { return std::string(inet_ntoa(in_addr{{.S_addr = 0xFFFFFFFFu}})); },
       "255.255.255.255"},
      {"shorter_text_after_it",
       [] {
         inet_ntoa(in_addr{{.S_addr = 0xFFFFFFFFu}});
         return std::string(inet_ntoa(in_addr{{.S_addr = inet_addr("1.2.3.4")}}));
       },
       "1.2.3.4"},
      {"text_as_address_in_network_order",
       [] {
         const std::uint32_t address = inet_addr("10.20.30.40");
         const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
         return std::to_string(bytes[0]) + "." + std::to_string(bytes[3]);
       },
       "10.40"},
      {"no_text_is_no_address", [] { return std::to_string(inet_addr(nullptr) == INADDR_NONE); }, "1"},
      {"bad_text_is_no_address", [] { return std::to_string(inet_addr("not an address") == INADDR_NONE); }, "1"},
      {"clean_up_ends_the_start_up", [] { return std::to_string(WSACleanup()); }, "0"},
      {"clean_up_with_none_outstanding", [&failure] { return failure([] { return WSACleanup(); }); }, "-1 10093"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(row.Call(), row.Answer);
  }
}

// The message icon is as large as the system draws it at the screen's
// resolution (32 at 96), and the text keeps its spacing of 2.5 X right of it
// and the margin of 2 X after it, so icon and text never overlap.
TEST_F(CoreRules, MessageDialogMakesRoomForTheIconAsTheSystemDrawsIt) {
  struct TCase {
    const char* Case;
    int PixelsPerInch;
    int Icon;
  };
  const TCase cases[] = {{"designed_at_96", 96, 32}, {"200_percent", 192, 64}, {"300_percent", 288, 96}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    if (!SetTestScreen({0, 0, 1024, 768}, row.PixelsPerInch) && Screen->PixelsPerInch() != row.PixelsPerInch) continue;
    const std::unique_ptr<TMessageForm> dialog(CreateMessageDialog("First line\rsecond line", mtInformation, 0));
    const TRect image = BoundsOf(static_cast<TControl*>(dialog->FindComponent("Image")));
    const TRect text = BoundsOf(static_cast<TControl*>(dialog->FindComponent("Message")));
    const TDialogUnits units = MessageDialogUnits();
    EXPECT_EQ(image.Width, row.Icon);
    EXPECT_EQ(image.Height, row.Icon);
    EXPECT_EQ(text.Left - (image.Left + image.Width), (20 * units.X + 4) / 8) << "the spacing of 2.5 X";
    EXPECT_EQ(dialog->ClientWidth() - (text.Left + text.Width), (16 * units.X + 4) / 8) << "the margin of 2 X";
    EXPECT_GE(dialog->ClientHeight(), image.Top + image.Height);
  }
}

TEST(ApplicationTitle, FileNameUpToTheFirstDotLowerCasedAfterTheFirstLetter) {
  for (const TTitleRow& row : TitleRows) {
    if (!row.Path.Here()) continue;
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(ApplicationTitleOf(row.Path.Here()), row.Title.Here());
  }
}

}  // namespace
