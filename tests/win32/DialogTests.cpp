// The styled message dialog as a real Win32 window: built from the system's
// message font and measures, painted aqua, titled by its type, and closed by
// real keys, clicks and the close box with the modal results of each.
#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "tests/win32/support/GuiInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace {

// The layout's measures, found here from the system without the back end.
struct TSystemMeasures {
  int X, Y;
  SIZE Text;
};

TSystemMeasures MeasuresOf(const std::wstring& Text, int Width) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE letters{};
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRICW textMetrics{};
  GetTextMetricsW(dc, &textMetrics);
  RECT box{0, 0, Width, 0};
  DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return {static_cast<int>(letters.cx / 52), static_cast<int>(textMetrics.tmHeight), {box.right, box.bottom}};
}

int Scaled(int Number, int Numerator, int Denominator) {
  return (Number * Numerator * 2 + Denominator) / (2 * Denominator);
}

RECT BoundsInParent(HWND Window) {
  RECT bounds;
  GetWindowRect(Window, &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// The help text as the static control holds it.
std::wstring HelpTextWithCrLf() {
  return L"Кнопка \"GetHostByName\" выдает IP-адрес машины по \r\n"
         L"символическому имени, указанному справа от нее.\r\n"
         L"Если имя не указано, имеется в виду локальная машина.\r\n"
         L"Кнопка \"GetHostByAddr\" - наоборот, выдает имя машины\r\n"
         L"по ее IP-адресу.  ESC закроет окно.";
}

class MessageDialog : public testing::Test {
protected:
  void TearDown() override {
    delete Dialog;
    Dialog = nullptr;
    Pump();
  }
  TMessageForm* Dialog = nullptr;
};

TEST_F(MessageDialog, LayoutIsMadeOfTheSystemsMessageFont) {
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  const TSystemMeasures measures = MeasuresOf(HelpTextWithCrLf(), GetSystemMetrics(SM_CXSCREEN) / 2);
  const int horzMargin = Scaled(8, measures.X, 4), vertMargin = Scaled(8, measures.Y, 8);
  const int horzSpacing = Scaled(10, measures.X, 4), vertSpacing = Scaled(10, measures.Y, 8);
  const int buttonHeight = Scaled(14, measures.Y, 8);

  ASSERT_EQ(Dialog->ComponentCount(), 2);
  auto* image = dynamic_cast<TImage*>(Dialog->Components(0));
  auto* message = dynamic_cast<TLabel*>(Dialog->Components(1));
  ASSERT_TRUE(image && message) << "an Image, then the Message";
  EXPECT_EQ(image->Name(), "Image");
  EXPECT_EQ(message->Name(), "Message");

  const RECT imageBounds = BoundsInParent(NativeWindow(image));
  EXPECT_EQ(imageBounds.left, horzMargin);
  EXPECT_EQ(imageBounds.top, vertMargin);
  EXPECT_EQ(imageBounds.right - imageBounds.left, 32);
  EXPECT_EQ(imageBounds.bottom - imageBounds.top, 32);

  const RECT textBounds = BoundsInParent(NativeWindow(message));
  EXPECT_EQ(textBounds.left, horzMargin + 32 + horzSpacing);
  EXPECT_EQ(textBounds.top, vertMargin);
  EXPECT_EQ(textBounds.right - textBounds.left, measures.Text.cx);
  EXPECT_EQ(textBounds.bottom - textBounds.top, measures.Text.cy);
  EXPECT_EQ(WideTextOf(NativeWindow(message)), HelpTextWithCrLf());
  EXPECT_NE(GetWindowLongW(NativeWindow(message), GWL_STYLE) & SS_NOPREFIX, 0) << "an & is shown as it is";

  // The client area holds icon and text with the margins and the button band,
  // less the 40 pixels of the band the dialog has no buttons for.
  RECT client;
  GetClientRect(NativeWindow(Dialog), &client);
  EXPECT_EQ(client.right, 32 + horzSpacing + measures.Text.cx + 2 * horzMargin);
  const int fullClientHeight = std::max<int>(32, measures.Text.cy) + buttonHeight + vertSpacing + 2 * vertMargin;
  EXPECT_EQ(client.bottom, fullClientHeight - 40);

  // A fixed dialog frame with the close box only, centred before the band went.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  RECT outer;
  GetWindowRect(NativeWindow(Dialog), &outer);
  const int fullOuterHeight = fullClientHeight + frame.bottom - frame.top;
  const int outerWidth = client.right + frame.right - frame.left;
  EXPECT_EQ(outer.right - outer.left, outerWidth);
  EXPECT_EQ(outer.left, GetSystemMetrics(SM_CXSCREEN) / 2 - outerWidth / 2);
  EXPECT_EQ(outer.top, GetSystemMetrics(SM_CYSCREEN) / 2 - fullOuterHeight / 2);
  const LONG style = GetWindowLongW(NativeWindow(Dialog), GWL_STYLE);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(GetWindowLongW(NativeWindow(Dialog), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);

  // The text is in the system's message font.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(NativeWindow(message), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName);
  EXPECT_EQ(font.lfHeight, metrics.lfMessageFont.lfHeight);
}

struct TTypeCase {
  const char* Case;
  TMsgDlgType Type;
  LPCSTR Icon;  // nullptr: no image
  const wchar_t* Caption;
};

void PrintTo(const TTypeCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class DialogType : public MessageDialog, public testing::WithParamInterface<TTypeCase> {};

TEST_P(DialogType, HasTheTypesSystemIconAndCaption) {
  const TTypeCase& row = GetParam();
  Dialog = BuildTypedMessage("Text", row.Type);
  EXPECT_EQ(WideTextOf(NativeWindow(Dialog)), row.Caption);
  auto* image = dynamic_cast<TImage*>(Dialog->FindComponent("Image"));
  if (!row.Icon) {
    EXPECT_EQ(image, nullptr);
    return;
  }
  ASSERT_NE(image, nullptr);
  const auto icon = reinterpret_cast<HICON>(SendMessageW(NativeWindow(image), STM_GETICON, 0, 0));
  EXPECT_EQ(icon, LoadIconW(nullptr, SystemResource(row.Icon)));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 32);
  if (info.hbmColor) {
    EXPECT_EQ(bitmap.bmHeight, 32);
  }
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, DialogType,
    testing::Values(TTypeCase{"Warning", mtWarning, IDI_WARNING, L"Предупреждение :"},
                    TTypeCase{"Error", mtError, IDI_ERROR, L"Ошибка :"},
                    TTypeCase{"Information", mtInformation, IDI_INFORMATION, L"К Вашему сведению :"},
                    TTypeCase{"CustomHasTheTitle", mtCustom, nullptr, L"win32_window_tests"}),
    [](const auto& info) { return std::string(info.param.Case); });

TEST_F(MessageDialog, FormAndTextLieOnAqua) {
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  ASSERT_TRUE(ShownAndActive(Dialog));
  UpdateWindow(NativeWindow(Dialog));
  const COLORREF aqua = RGB(0, 255, 255);
  HWND form = NativeWindow(Dialog);
  HWND text = NativeWindow(static_cast<TControl*>(Dialog->FindComponent("Message")));
  HDC formDc = GetDC(form);
  EXPECT_EQ(GetPixel(formDc, 2, 2), aqua) << "the form";
  ReleaseDC(form, formDc);
  RECT box;
  GetClientRect(text, &box);
  HDC textDc = GetDC(text);
  // The last line is the shortest: its right end is background.
  EXPECT_EQ(GetPixel(textDc, box.right - 2, box.bottom - 2), aqua) << "behind the text";
  int drawn = 0;
  for (int x = 0; x < box.right; ++x)
    for (int y = 0; y < box.bottom; ++y)
      if (GetPixel(textDc, x, y) == RGB(0, 0, 0)) ++drawn;
  ReleaseDC(text, textDc);
  EXPECT_GT(drawn, 100) << "the text is drawn in the window-text colour";
}

// Runs an action once the dialog's modal loop is running, and ends a loop
// that nothing ends within five seconds with result -1.
class ModalRun {
public:
  static int Show(TForm* Dialog, std::function<void()> Action) {
    FDialog = Dialog;
    FAction = std::move(Action);
    const UINT_PTR start = SetTimer(nullptr, 0, 50, &Start);
    const UINT_PTR guard = SetTimer(nullptr, 0, 5000, &Guard);
    const int result = Dialog->ShowModal();
    KillTimer(nullptr, start);
    KillTimer(nullptr, guard);
    FDialog = nullptr;
    return result;
  }

private:
  static void CALLBACK Start(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (auto action = std::exchange(FAction, nullptr)) action();
  }
  static void CALLBACK Guard(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (FDialog && FDialog->InModalLoop()) FDialog->SetModalResult(-1);
  }
  static inline TForm* FDialog = nullptr;
  static inline std::function<void()> FAction;
};

struct TModalCase {
  const char* Case;
  std::function<void(TForm* Dialog)> Act;
  int Result;
};

void PrintTo(const TModalCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

void ClickCentreOf(TControl* Control) {
  HWND window = NativeWindow(Control);
  RECT box;
  GetClientRect(window, &box);
  ClickAt(window, box.right / 2, box.bottom / 2);
}

class ModalResult : public MessageDialog, public testing::WithParamInterface<TModalCase> {
protected:
  void SetUp() override {
    Window = new TfmDNScall(Application);
    ASSERT_TRUE(ShownAndActive(Window));
  }
  void TearDown() override {
    MessageDialog::TearDown();
    delete Window;
    Window = nullptr;
    Pump();
  }
  TfmDNScall* Window = nullptr;
};

TEST_P(ModalResult, OfRealInput) {
  const TModalCase& row = GetParam();
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  HWND main = NativeWindow(Window);
  bool mainDisabled = false, dialogActive = false;
  const int result = ModalRun::Show(Dialog, [&] {
    mainDisabled = !IsWindowEnabled(main);
    dialogActive = GetActiveWindow() == NativeWindow(Dialog);
    row.Act(Dialog);
  });
  EXPECT_EQ(result, row.Result);
  EXPECT_TRUE(mainDisabled) << "the lookup window took input while the dialog was up";
  EXPECT_TRUE(dialogActive);
  EXPECT_FALSE(IsWindowVisible(NativeWindow(Dialog)));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == main; })) << "the lookup window is active again";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, ModalResult,
    testing::Values(TModalCase{"EnterGivesOk", [](TForm*) { TapKey(VK_RETURN); }, mrOk},
                    TModalCase{"EscGivesNo", [](TForm*) { TapKey(VK_ESCAPE); }, mrNo},
                    TModalCase{"ClickOnTextGivesOk",
                               [](TForm* d) { ClickCentreOf(static_cast<TControl*>(d->FindComponent("Message"))); },
                               mrOk},
                    TModalCase{"ClickOnIconGivesOk",
                               [](TForm* d) { ClickCentreOf(static_cast<TControl*>(d->FindComponent("Image"))); },
                               mrOk},
                    TModalCase{"ClickOnBackgroundGivesOk", [](TForm* d) { ClickAt(NativeWindow(d), 3, 3); }, mrOk},
                    TModalCase{"CloseBoxGivesCancel",
                               [](TForm* d) { PostMessageW(NativeWindow(d), WM_SYSCOMMAND, SC_CLOSE, 0); }, mrCancel},
                    TModalCase{"OtherKeyGivesNothing", [](TForm*) { TapKey('A'); }, -1}),
    [](const auto& info) { return std::string(info.param.Case); });

}  // namespace
