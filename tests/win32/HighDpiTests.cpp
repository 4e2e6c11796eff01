// The lookup window and the help dialog on a screen of more pixels per inch
// than the layout was made at: every length of the stored layout scaled as the
// system's MulDiv scales, and every text whole in the control or the caption
// bar that shows it, measured in the font the system draws it with. Run by
// high_dpi.sh in one Wine prefix for each resolution, which it passes in
// VESKARI_EXPECTED_PPI.
#include "app/DnsCall.h"
#include "app/DnsCallLayout.h"
#include "dialogs/TevDLG.h"
#include "tests/win32/support/GuiInput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

int ExpectedPixelsPerInch() {
  const char* value = std::getenv("VESKARI_EXPECTED_PPI");
  return value && *value ? std::atoi(value) : 96;
}

int Scaled(int Length) {
  return MulDiv(Length, ExpectedPixelsPerInch(), 96);
}

std::array<LONG, 4> Edges(const RECT& Box) {
  return {Box.left, Box.top, Box.right, Box.bottom};
}

RECT BoundsInParent(HWND Window) {
  RECT bounds;
  GetWindowRect(Window, &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// A screen device context with Font selected, as the control draws with it.
class TFontContext {
public:
  explicit TFontContext(HFONT Font) : FDc(GetDC(nullptr)), FOld(SelectObject(FDc, Font)) {}
  ~TFontContext() {
    SelectObject(FDc, FOld);
    ReleaseDC(nullptr, FDc);
  }
  TFontContext(const TFontContext&) = delete;
  TFontContext& operator=(const TFontContext&) = delete;
  SIZE Extent(const std::wstring& Text) const {
    SIZE extent{};
    GetTextExtentPoint32W(FDc, Text.c_str(), static_cast<int>(Text.size()), &extent);
    return extent;
  }
  int LineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(FDc, &metrics);
    return static_cast<int>(metrics.tmHeight);
  }
  // The box the text takes word-wrapped within Width, as a static control draws it.
  RECT Wrapped(const std::wstring& Text, int Width) const {
    RECT box{0, 0, Width, 0};
    DrawTextW(FDc, Text.c_str(), static_cast<int>(Text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    return box;
  }

private:
  HDC FDc;
  HGDIOBJ FOld;
};

HFONT FontOf(HWND Window) {
  return reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0));
}

NONCLIENTMETRICSW NonClientMetrics() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
  return metrics;
}

// The window's title in the system's caption font, against the room the
// caption bar leaves it: the title bar without the window menu's icon, less
// the caption buttons (Buttons of them).
void ExpectTitleShowsWhole(HWND Window, int Buttons) {
  TITLEBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetTitleBarInfo(Window, &bar));
  const int room = static_cast<int>(bar.rcTitleBar.right - bar.rcTitleBar.left) - Buttons * GetSystemMetrics(SM_CXSIZE);
  const LOGFONTW logFont = NonClientMetrics().lfCaptionFont;
  HFONT font = CreateFontIndirectW(&logFont);
  {
    const TFontContext context(font);
    const SIZE title = context.Extent(WideTextOf(Window));
    EXPECT_GT(title.cx, 0);
    EXPECT_LE(title.cx, room) << "the title is cut off";
    EXPECT_LE(title.cy, GetSystemMetrics(SM_CYCAPTION)) << "the title is taller than the caption bar";
  }
  DeleteObject(font);
}

class HighDpi : public testing::Test {
protected:
  void SetUp() override {
    Window = new TfmDNScall(Application);
    Window->Show();
    ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(NativeWindow(Window)) != FALSE; }));
    Pump();
  }
  void TearDown() override {
    delete Window;
    Window = nullptr;
    Pump();
  }
  TfmDNScall* Window = nullptr;
};

TEST_F(HighDpi, ScreenHasTheResolutionOfThePrefix) {
  HDC screen = GetDC(nullptr);
  const int system = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(system, ExpectedPixelsPerInch()) << "the Wine prefix is not set to the resolution asked for";
  EXPECT_EQ(Screen->PixelsPerInch(), system);
}

TEST_F(HighDpi, StoredLayoutIsScaledAsMulDivScales) {
  RECT outer;
  GetWindowRect(NativeWindow(Window), &outer);
  EXPECT_EQ(outer.right - outer.left, Scaled(DnsCallLayout.Width));
  EXPECT_EQ(outer.bottom - outer.top, Scaled(DnsCallLayout.Height));
  RECT client;
  GetClientRect(NativeWindow(Window), &client);
  for (const TControlLayout& stored : DnsCallLayout.Controls) {
    SCOPED_TRACE(stored.Name);
    HWND control = NativeWindow(static_cast<TControl*>(Window->FindComponent(stored.Name)));
    ASSERT_NE(control, nullptr);
    const RECT bounds = BoundsInParent(control);
    const RECT expected{Scaled(stored.Left), Scaled(stored.Top), Scaled(stored.Left) + Scaled(stored.Width),
                        Scaled(stored.Top) + Scaled(stored.Height)};
    EXPECT_EQ(Edges(bounds), Edges(expected));
    // The frame grows with the resolution too; the controls stay inside.
    EXPECT_LE(bounds.right, client.right);
    EXPECT_LE(bounds.bottom, client.bottom);
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(FontOf(control), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, Scaled(DnsCallLayout.FontHeight));
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  }
}

TEST_F(HighDpi, EveryCaptionFitsItsControl) {
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  for (TControl* control : {static_cast<TControl*>(Window->Button1), static_cast<TControl*>(Window->Button2)}) {
    SCOPED_TRACE(control->Name());
    HWND button = NativeWindow(control);
    RECT client;
    GetClientRect(button, &client);
    const TFontContext context(FontOf(button));
    const SIZE caption = context.Extent(WideTextOf(button));
    EXPECT_GT(caption.cx, 0);
    // Inside the button's raised edge.
    EXPECT_LE(caption.cx, client.right - 2 * edgeX) << "the caption is cut off";
    EXPECT_LE(caption.cy, client.bottom - 2 * edgeY) << "the caption is cut off";
  }
  for (TControl* control : {static_cast<TControl*>(Window->Edit1), static_cast<TControl*>(Window->Edit2)}) {
    SCOPED_TRACE(control->Name());
    HWND edit = NativeWindow(control);
    RECT client;
    GetClientRect(edit, &client);
    const TFontContext context(FontOf(edit));
    EXPECT_LE(context.LineHeight(), client.bottom) << "a line of text is taller than the field";
  }
}

TEST_F(HighDpi, WindowTitleShowsWhole) {
  // A sizeable frame: minimize, maximize and close.
  ExpectTitleShowsWhole(NativeWindow(Window), 3);
}

TEST_F(HighDpi, HelpTextAndTitleFitTheHelpDialog) {
  const std::unique_ptr<TMessageForm> dialog(BuildTypedMessage(HelpText, mtInformation));
  dialog->Show();
  ASSERT_TRUE(PumpUntil([&dialog] { return IsWindowVisible(NativeWindow(dialog.get())) != FALSE; }));
  HWND label = NativeWindow(static_cast<TControl*>(dialog->FindComponent("Message")));
  ASSERT_NE(label, nullptr);
  // The text is measured in the font it is drawn with: the system's message font at this resolution.
  LOGFONTW font{};
  ASSERT_TRUE(GetObjectW(FontOf(label), sizeof font, &font));
  const LOGFONTW messageFont = NonClientMetrics().lfMessageFont;
  EXPECT_EQ(font.lfHeight, messageFont.lfHeight);
  EXPECT_STREQ(font.lfFaceName, messageFont.lfFaceName);
  RECT client;
  GetClientRect(label, &client);
  const TFontContext context(FontOf(label));
  const RECT drawn = context.Wrapped(WideTextOf(label), client.right);
  EXPECT_LE(drawn.right, client.right) << "the help text is wider than its label";
  EXPECT_LE(drawn.bottom, client.bottom) << "the help text is taller than its label";
  EXPECT_GE(drawn.bottom, 5 * context.LineHeight()) << "fewer lines than the help has";
  RECT dialogClient;
  GetClientRect(NativeWindow(dialog.get()), &dialogClient);
  const RECT bounds = BoundsInParent(label);
  EXPECT_LE(bounds.right, dialogClient.right);
  EXPECT_LE(bounds.bottom, dialogClient.bottom);
  // A dialog frame: only the close box.
  ExpectTitleShowsWhole(NativeWindow(dialog.get()), 1);
  dialog->Hide();
}

}  // namespace
