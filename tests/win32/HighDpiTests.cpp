// The lookup window and the help dialog on a screen of more pixels per inch
// than the layout was made at: every length of the stored layout scaled as the
// system's MulDiv scales, every text whole in the control or the caption bar
// that shows it, measured in the font the system draws it with, and the text
// and the help's icon judged by the pixels the screen shows. Run by
// high_dpi.sh in one Wine prefix for each resolution, which it passes in
// VESKARI_EXPECTED_PPI.
#include "app/DnsCall.h"
#include "app/DnsCallLayout.h"
#include "dialogs/TevDLG.h"
#include "tests/win32/support/DibSection.h"
#include "tests/win32/support/GuiInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// What the screen shows of a window's client area now, pixel by pixel.
class TDrawn {
public:
  explicit TDrawn(HWND Window) {
    RECT client;
    GetClientRect(Window, &client);
    POINT origin{0, 0};
    ClientToScreen(Window, &origin);
    FWidth = static_cast<int>(client.right);
    FHeight = static_cast<int>(client.bottom);
    HDC screen = GetDC(nullptr);
    Capture(screen, origin.x, origin.y);
    ReleaseDC(nullptr, screen);
  }
  // Text drawn by DrawText with Flags in Font, black on Background, into a box
  // of Width x Height, on a canvas Margin pixels larger on the right and below
  // where nothing clips it.
  TDrawn(const std::wstring& Text, HFONT Font, UINT Flags, int Width, int Height, COLORREF Background, int Margin)
      : FWidth(Width + Margin), FHeight(Height + Margin) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, FWidth, FHeight);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(Background);
    RECT all{0, 0, FWidth, FHeight};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(memory, Font);
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkColor(memory, Background);
    RECT box{0, 0, Width, Height};
    DrawTextW(memory, Text.c_str(), static_cast<int>(Text.size()), &box, Flags | DT_NOCLIP);
    SelectObject(memory, oldFont);
    Capture(memory, 0, 0);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  COLORREF At(int X, int Y) const { return FPixels[static_cast<std::size_t>(Y * FWidth + X)]; }
  // The box of the pixels that are not Background inside Within (all of it by default); empty for none.
  RECT Ink(COLORREF Background, RECT Within = {0, 0, 1 << 20, 1 << 20}) const {
    RECT ink{1 << 20, 1 << 20, -1, -1};
    for (int y = std::max(0, static_cast<int>(Within.top)); y < std::min(FHeight, static_cast<int>(Within.bottom)); ++y)
      for (int x = std::max(0, static_cast<int>(Within.left)); x < std::min(FWidth, static_cast<int>(Within.right)); ++x)
        if (At(x, y) != Background) {
          ink.left = std::min<LONG>(ink.left, x);
          ink.top = std::min<LONG>(ink.top, y);
          ink.right = std::max<LONG>(ink.right, x + 1);
          ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    return ink.right < 0 ? RECT{0, 0, 0, 0} : ink;
  }
  int InkCount(COLORREF Background) const {
    int count = 0;
    for (const COLORREF pixel : FPixels) count += pixel != Background;
    return count;
  }

private:
  void Capture(HDC Source, int Left, int Top) {
    const TDibSection copy(FWidth, FHeight, Source);
    BitBlt(copy.Dc(), 0, 0, FWidth, FHeight, Source, Left, Top, SRCCOPY);
    FPixels.clear();
    for (const DWORD pixel : copy.Pixels()) FPixels.push_back(ColorRefOfDibPixel(pixel));
  }
  int FWidth = 0, FHeight = 0;
  std::vector<COLORREF> FPixels;
};

int WidthOf(const RECT& Box) {
  return static_cast<int>(Box.right - Box.left);
}
int HeightOf(const RECT& Box) {
  return static_cast<int>(Box.bottom - Box.top);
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
  }
}

// The buttons' and fields' text as the screen shows it: at 96 the described
// raster face at its own size, elsewhere as tall and as wide as that text
// times the resolution over 96 (the raster face where it has a size within a
// pixel of that, else the scalable face of its design), never the nearest
// smaller size nor its letters spaced apart.
TEST_F(HighDpi, DrawnTextGrowsWithTheResolution) {
  Window->Edit1->SetText("www.example.com");
  Window->Edit2->SetFocus();  // no focus rectangle on a button, no caret in the first field
  Pump();
  struct TCase {
    const char* Case;
    TControl* Control;
    int Width96, Height96;  // the text's ink at 96 pixels per inch
  };
  const TCase cases[] = {
      {"first_button", Window->Button1, 86, 11},
      {"second_button", Window->Button2, 92, 11},
      {"first_field", Window->Edit1, 88, 11},
  };
  const double scale = ExpectedPixelsPerInch() / 96.0;
  // Exact at 96; elsewhere within what separates one face's letters from another's.
  const double tolerance = ExpectedPixelsPerInch() == 96 ? 0 : 0.12;
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    HWND control = NativeWindow(row.Control);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const TDrawn drawn(control);
    RECT client;
    GetClientRect(control, &client);
    // Inside a button's raised edge; the face colour is what lies behind the text.
    const int edge = row.Control->Kind() == TControlKind::ckButton ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
    const RECT inside{edge, edge, client.right - edge, client.bottom - edge};
    const COLORREF behind = drawn.At(inside.left + 1, inside.top + 1);
    const RECT ink = drawn.Ink(behind, inside);
    EXPECT_NEAR(WidthOf(ink), row.Width96 * scale, row.Width96 * scale * tolerance) << "text of another width";
    EXPECT_NEAR(HeightOf(ink), row.Height96 * scale, row.Height96 * scale * tolerance) << "text of another height";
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

// The help's empty bands above and below its text, 13 and 12 pixels at 96,
// grow with the resolution as the rest of the help: the 96-dpi help made
// larger, to a pixel of rounding.
TEST_F(HighDpi, HelpsBandsAboveAndBelowTheTextGrowWithTheResolution) {
  const std::unique_ptr<TMessageForm> dialog(BuildTypedMessage(HelpText, mtInformation));
  HWND label = NativeWindow(static_cast<TControl*>(dialog->FindComponent("Message")));
  ASSERT_NE(label, nullptr);
  RECT client;
  GetClientRect(NativeWindow(dialog.get()), &client);
  const RECT text = BoundsInParent(label);
  const int above = static_cast<int>(text.top), below = static_cast<int>(client.bottom - text.bottom);
  const double scale = ExpectedPixelsPerInch() / 96.0;
  // Exact at 96, where the layout tests pin the help.
  const double rounding = ExpectedPixelsPerInch() == 96 ? 0 : 1;
  EXPECT_NEAR(above, 13 * scale, rounding) << "the band above the text";
  EXPECT_NEAR(below, 12 * scale, rounding) << "the band below the text";
}

// The help as the screen shows it: every letter of its text, the last line's
// full stop too, inside its label (as much ink as the same text drawn where
// nothing clips it), and the icon's pixels clear of the text's.
TEST_F(HighDpi, HelpDrawsItsWholeTextApartFromItsIcon) {
  const std::unique_ptr<TMessageForm> dialog(BuildTypedMessage(HelpText, mtInformation));
  dialog->Show();
  HWND window = NativeWindow(dialog.get());
  ASSERT_TRUE(PumpUntil([window] { return IsWindowVisible(window) != FALSE; }));
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  HWND label = NativeWindow(static_cast<TControl*>(dialog->FindComponent("Message")));
  HWND image = NativeWindow(static_cast<TControl*>(dialog->FindComponent("Image")));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(image, nullptr);
  const COLORREF aqua = RGB(0, 255, 255);
  RECT client;
  GetClientRect(label, &client);
  const TDrawn shown(label);
  // The static control's own flags for a word-wrapped label without prefixes.
  const TDrawn whole(WideTextOf(label), FontOf(label), DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX,
                     client.right, client.bottom, aqua, 64);
  const RECT wholeInk = whole.Ink(aqua);
  EXPECT_GE(HeightOf(wholeInk), 4 * TFontContext(FontOf(label)).LineHeight()) << "fewer lines than the help has";
  EXPECT_LE(wholeInk.right, client.right) << "the text's letters reach past its label";
  EXPECT_LE(wholeInk.bottom, client.bottom) << "the text's lines reach below its label";
  EXPECT_EQ(shown.InkCount(aqua), whole.InkCount(aqua)) << "the label shows less (or more) than its whole text";
  // The icon's pixels and the text's, in the dialog's client area.
  const TDrawn all(window);
  const RECT iconBounds = BoundsInParent(image), textBounds = BoundsInParent(label);
  const RECT iconInk = all.Ink(aqua, iconBounds);
  RECT textInk = shown.Ink(aqua);
  OffsetRect(&textInk, textBounds.left, textBounds.top);
  EXPECT_GE(WidthOf(iconInk), GetSystemMetrics(SM_CXICON) / 2) << "no icon drawn";
  EXPECT_LT(iconInk.right, textInk.left) << "the icon reaches into the text";
  dialog->Hide();
}

}  // namespace
