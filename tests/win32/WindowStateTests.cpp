// The lookup window and the message dialog in a process that carries
// veskari.exe's own resources: the forms' icon is the program's, the field
// that had the focus has it again after the window was minimised, hidden or
// left, and the text on the dialog's aqua stays black in any colour scheme.
#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "tests/win32/support/GuiInput.h"
#include "tests/win32/support/LookupWindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace {

using LookupWindowState = TLookupWindowTest;

HICON ProgramIconAt(int WidthMetric, int HeightMetric) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                       GetSystemMetrics(WidthMetric), GetSystemMetrics(HeightMetric), LR_SHARED));
}

TEST_F(LookupWindowState, IconsAreTheProgramsOwnInBothSizes) {
  HWND window = NativeWindow(Window);
  const HICON large = ProgramIconAt(SM_CXICON, SM_CYICON);
  const HICON small = ProgramIconAt(SM_CXSMICON, SM_CYSMICON);
  ASSERT_NE(large, nullptr) << "this test program carries no icon resource 1";
  ASSERT_NE(small, nullptr);
  // The frame carries them, not the class: a dialog frame of the same class has none.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), large);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)), small) << "the caption's";
  EXPECT_NE(large, LoadIconW(nullptr, SystemResource(IDI_APPLICATION)));
}

struct TAwayCase {
  const char* Case;
  std::function<void(TForm* Form)> AwayAndBack;
};

void PrintTo(const TAwayCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

bool ActiveAndShown(HWND Window) {
  return PumpUntil([&] { return GetActiveWindow() == Window && IsWindowVisible(Window) && !IsIconic(Window); });
}

class FocusComesBack : public LookupWindowState, public testing::WithParamInterface<TAwayCase> {};

// The field is clicked into, so only the system knows where the focus went.
TEST_P(FocusComesBack, TypingGoesOnInTheFieldThatHadTheFocus) {
  HWND edit = NativeWindow(Window->Edit2);
  ClickAt(edit, 5, 5);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; })) << "the click did not focus the field";
  TapKey('A');
  ASSERT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "a"; })) << Window->Edit2->Text();
  GetParam().AwayAndBack(Window);
  ASSERT_TRUE(ActiveAndShown(NativeWindow(Window))) << "the window did not come back";
  EXPECT_EQ(GetFocus(), edit);
  TapKey('B');
  // The typing lands in the field: after it, or over its text where the
  // window's activation selected it (as the keyboard's focus does).
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "ab" || Window->Edit2->Text() == "b"; }))
      << "Edit2 has " << Window->Edit2->Text();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Window->Edit1->Text(), "");
}

void MinimiseAndRestore(TForm* Form, const std::function<void(HWND)>& Minimise,
                        const std::function<void(HWND)>& Restore) {
  HWND window = NativeWindow(Form);
  Minimise(window);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));
  Restore(window);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, FocusComesBack,
    testing::Values(
        // The system may keep the minimised window active: no deactivation comes before the restore.
        TAwayCase{"MinimisedAndRestored",
                  [](TForm* form) {
                    MinimiseAndRestore(
                        form, [](HWND w) { ShowWindow(w, SW_MINIMIZE); }, [](HWND w) { ShowWindow(w, SW_RESTORE); });
                  }},
        TAwayCase{"MinimisedAndRestoredByTheWindowMenu",
                  [](TForm* form) {
                    MinimiseAndRestore(
                        form, [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0); },
                        [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0); });
                  }},
        TAwayCase{"HiddenAndShown",
                  [](TForm* form) {
                    form->Hide();
                    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(NativeWindow(form)); }));
                    form->Show();
                  }},
        TAwayCase{"AnotherWindowActiveAndBack",
                  [](TForm* form) {
                    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 80,
                                                 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
                    SetForegroundWindow(other);
                    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other; }));
                    SetForegroundWindow(NativeWindow(form));
                    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == NativeWindow(form); }));
                    DestroyWindow(other);
                  }}),
    [](const auto& info) { return std::string(info.param.Case); });

// The system's window-text colour for a test, and the user's back after it.
class TWindowTextColor {
public:
  explicit TWindowTextColor(std::optional<COLORREF> Color) : FSaved(GetSysColor(COLOR_WINDOWTEXT)) {
    if (Color) Set(*Color);
  }
  ~TWindowTextColor() { Set(FSaved); }
  TWindowTextColor(const TWindowTextColor&) = delete;
  TWindowTextColor& operator=(const TWindowTextColor&) = delete;

private:
  static void Set(COLORREF Color) {
    const INT element = COLOR_WINDOWTEXT;
    SetSysColors(1, &element, &Color);
  }
  COLORREF FSaved;
};

// The colours the form tells a static control of Control to draw with, as it answers the control.
std::pair<COLORREF, COLORREF> ColoursAnswered(TForm* Form, TControl* Control) {
  HWND control = NativeWindow(Control);
  HDC dc = GetDC(control);
  SendMessageW(NativeWindow(Form), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  const std::pair<COLORREF, COLORREF> colours{GetTextColor(dc), GetBkColor(dc)};
  ReleaseDC(control, dc);
  return colours;
}

struct TSchemeCase {
  const char* Case;
  std::optional<COLORREF> WindowText;  // none: the scheme as it is
};

void PrintTo(const TSchemeCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class TextOnAqua : public testing::TestWithParam<TSchemeCase> {
protected:
  void TearDown() override {
    delete Dialog;
    Dialog = nullptr;
    Pump();
  }
  TMessageForm* Dialog = nullptr;
};

TEST_P(TextOnAqua, IsDrawnBlackWhateverTheSchemesWindowText) {
  const TSchemeCase& row = GetParam();
  const TWindowTextColor scheme(row.WindowText);
  const COLORREF aqua = RGB(0, 255, 255);
  const COLORREF black = RGB(0, 0, 0);
  const COLORREF schemes = GetSysColor(COLOR_WINDOWTEXT);
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  auto* message = static_cast<TControl*>(Dialog->FindComponent("Message"));
  ASSERT_TRUE(ShownAndActive(Dialog));
  UpdateWindow(NativeWindow(Dialog));
  EXPECT_EQ(ColoursAnswered(Dialog, message), std::make_pair(black, aqua));

  HWND text = NativeWindow(message);
  RECT box;
  GetClientRect(text, &box);
  HDC dc = GetDC(text);
  int drawnBlack = 0, drawnInTheSchemes = 0;
  for (int x = 0; x < box.right; ++x)
    for (int y = 0; y < box.bottom; ++y) {
      const COLORREF pixel = GetPixel(dc, x, y);
      drawnBlack += pixel == black;
      drawnInTheSchemes += schemes != black && pixel == schemes;
    }
  ReleaseDC(text, dc);
  EXPECT_GT(drawnBlack, 100);
  EXPECT_EQ(drawnInTheSchemes, 0);

  // A form on the system's button face keeps the scheme's text colour, which the scheme pairs with it.
  TForm plain(Application);
  auto* label = new TLabel(&plain, &plain);
  EXPECT_EQ(ColoursAnswered(&plain, label).first, schemes);
}

INSTANTIATE_TEST_SUITE_P(Win32, TextOnAqua,
                         testing::Values(TSchemeCase{"DefaultScheme", std::nullopt},
                                         TSchemeCase{"DarkSchemesWhiteText", RGB(255, 255, 255)},
                                         TSchemeCase{"YellowText", RGB(255, 255, 0)}),
                         [](const auto& info) { return std::string(info.param.Case); });

}  // namespace
