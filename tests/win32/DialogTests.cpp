// The styled message dialog as a real Win32 window: built from the system's
// message font and measures, painted aqua, titled by its type, closed by
// real keys, clicks and the close box with the modal results of each, and
// owned by the lookup window, to which it comes back whatever is done to it.
#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "platform/Random.h"
#include "tests/win32/support/GuiInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The 52 letters whose width makes the unit X: 330 pixels in Wine's Tahoma at
// -11, one line of 13, so a text of them has a size known without measuring.
const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

LOGFONTW SystemMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
  return metrics.lfMessageFont;
}

// Text as the system's message font draws it, one line without wrapping.
SIZE LineExtentInMessageFont(const std::wstring& Line) {
  const LOGFONTW logFont = SystemMessageFont();
  HFONT font = CreateFontIndirectW(&logFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, Line.c_str(), static_cast<int>(Line.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return extent;
}

int LineHeightInMessageFont() {
  const LOGFONTW logFont = SystemMessageFont();
  HFONT font = CreateFontIndirectW(&logFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return static_cast<int>(metrics.tmHeight);
}

// The system the numbers below were worked out for: the sandbox's 1024 x 768
// Xvfb screen and Wine's message font, Tahoma at -11, where X = 330 / 52 = 6
// and Y = 13. Measured here because they are the system's, not the layout's.
void ExpectTheWorkedOutSystem() {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  const LOGFONTW font = SystemMessageFont();
  ASSERT_STREQ(font.lfFaceName, L"Tahoma");
  ASSERT_EQ(font.lfHeight, -11);
  ASSERT_EQ(LineExtentInMessageFont(WideOf(Letters)).cx, 330);
  ASSERT_EQ(LineHeightInMessageFont(), 13);
}

RECT BoundsInParent(HWND Window) {
  RECT bounds;
  GetWindowRect(Window, &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// left, top, right, bottom: printed whole when they differ.
std::array<LONG, 4> Edges(const RECT& Box) {
  return {Box.left, Box.top, Box.right, Box.bottom};
}

// The help text as the static control holds it: the described five lines,
// each break a lone carriage return, 240 characters.
std::wstring HelpTextAsDescribed() {
  return L"Кнопка \"GetHostByName\" выдает IP-адрес машины по \r"
         L"символическому имени, указанному справа от нее.\r"
         L"Если имя не указано, имеется в виду локальная машина.\r"
         L"Кнопка \"GetHostByAddr\" - наоборот, выдает имя машины\r"
         L"по ее IP-адресу.  ESC закроет окно.";
}

std::vector<std::wstring> HelpLines() {
  std::vector<std::wstring> lines;
  const std::wstring text = HelpTextAsDescribed();
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(L'\r', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The module's settings and the generator's state put back after a test that changes them.
class TDialogSettingsGuard {
public:
  TDialogSettingsGuard() = default;
  ~TDialogSettingsGuard() {
    RandSeed = FRandSeed;
    AddresseeSex = FAddresseeSex;
    KeepStandardCaptions = FKeepStandardCaptions;
  }
  TDialogSettingsGuard(const TDialogSettingsGuard&) = delete;
  TDialogSettingsGuard& operator=(const TDialogSettingsGuard&) = delete;

private:
  std::uint32_t FRandSeed = RandSeed;
  std::int32_t FAddresseeSex = AddresseeSex;
  bool FKeepStandardCaptions = KeepStandardCaptions;
};

class MessageDialog : public testing::Test {
protected:
  void TearDown() override {
    delete Dialog;
    Dialog = nullptr;
    Screen->SetCursor(crDefault);
    Pump();
  }
  TMessageForm* Dialog = nullptr;
  const TDialogSettingsGuard Settings;
};

// With X = 6 and Y = 13: side margins 2X = 12, top and bottom margins Y = 13,
// the text 2.5X = 15 right of the 32 x 32 icon, and a button band of
// 14/8 Y + 10/8 Y = 22.75 + 16.25, rounded 23 + 16 = 39. The dialog frame adds
// 3 on each side and the 19-pixel caption bar: 6 across, 25 down. Centred with
// its full height at half the screen less half its size (each rounded down):
// 512 - Width / 2 and 384 - FullHeight / 2; then 40 pixels less, top kept.
struct TLayoutCase {
  const char* Case;
  std::string Text;
  TMsgDlgType Type;
  std::optional<RECT> Image;  // in the client area; none for no icon
  RECT Message;
  SIZE Client;
  RECT Outer;  // on the screen
};

void PrintTo(const TLayoutCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

const std::string Letters3 = std::string(Letters) + "\r" + Letters + "\r" + Letters;

class DialogLayout : public MessageDialog, public testing::WithParamInterface<TLayoutCase> {};

TEST_P(DialogLayout, IsMadeOfTheMessageFontsUnits) {
  ExpectTheWorkedOutSystem();
  const TLayoutCase& row = GetParam();
  Dialog = BuildTypedMessage(row.Text, row.Type);
  auto* image = dynamic_cast<TImage*>(Dialog->FindComponent("Image"));
  auto* message = dynamic_cast<TLabel*>(Dialog->FindComponent("Message"));
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(Dialog->ComponentCount(), row.Image ? 2 : 1);
  if (row.Image) {
    ASSERT_EQ(Dialog->Components(0), image) << "the Image first, then the Message";
    EXPECT_EQ(Edges(BoundsInParent(NativeWindow(image))), Edges(*row.Image)) << "the icon";
  }
  EXPECT_EQ(Edges(BoundsInParent(NativeWindow(message))), Edges(row.Message)) << "the text";
  RECT client;
  GetClientRect(NativeWindow(Dialog), &client);
  EXPECT_EQ(client.right, row.Client.cx);
  EXPECT_EQ(client.bottom, row.Client.cy);
  RECT outer;
  GetWindowRect(NativeWindow(Dialog), &outer);
  EXPECT_EQ(Edges(outer), Edges(row.Outer)) << "on the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, DialogLayout,
    testing::Values(
        // Text 330 x 13 at 12 + 32 + 15 = 59. Client 12 + 32 + 15 + 330 + 12 =
        // 401 wide; the icon's 32 rows + 39 + 2 * 13 = 97, less 40: 57. Outer
        // 407 x 122: left 512 - 203 = 309, top 384 - 61 = 323, 82 high.
        TLayoutCase{"IconTallerThanOneLine", Letters, mtInformation, RECT{12, 13, 44, 45}, {59, 13, 389, 26},
                    {401, 57}, {309, 323, 716, 405}},
        // Three lines, 39 rows, taller than the icon: 39 + 39 + 26 = 104, less
        // 40: 64. Outer 407 x 129: top 384 - 64 = 320, 89 high.
        TLayoutCase{"ThreeLinesTallerThanTheIcon", Letters3, mtWarning, RECT{12, 13, 44, 45}, {59, 13, 389, 52},
                    {401, 64}, {309, 320, 716, 409}},
        // No icon: the text at the left margin, client 12 + 330 + 12 = 354
        // wide, 104 - 40 = 64 high. Outer 360 x 129: left 512 - 180 = 332.
        TLayoutCase{"NoIconTextAtTheLeftMargin", Letters3, mtCustom, std::nullopt, {12, 13, 342, 52}, {354, 64},
                    {332, 320, 692, 409}},
        // A to j, a word shorter than the 52 letters but longer than 512 -
        // 330, then the letters: more than the 512 of half the screen, so two
        // lines, the longer 330, 26 rows (the shorter first one keeps the
        // space at the break out of the width). Client 354 x (26 + 39 + 26 -
        // 40 = 51); outer 360 x 116: top 384 - 58 = 326, 76 high.
        TLayoutCase{"WrapsAtHalfTheScreen", std::string(Letters, 36) + " " + Letters, mtCustom, std::nullopt,
                    {12, 13, 342, 39}, {354, 51}, {332, 326, 692, 402}}),
    [](const auto& info) { return std::string(info.param.Case); });

TEST_F(MessageDialog, HelpIsLaidOutInTheSystemsMessageFont) {
  ExpectTheWorkedOutSystem();
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  // Its width is the widest line's in Tahoma, which only the font knows; each
  // line is far shorter than 512, so none wraps: 5 lines, 65 rows.
  int width = 0;
  for (const std::wstring& line : HelpLines()) width = std::max<int>(width, LineExtentInMessageFont(line).cx);
  ASSERT_GT(width, 200);
  ASSERT_LT(width, 512);

  auto* message = dynamic_cast<TLabel*>(Dialog->FindComponent("Message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(WideTextOf(NativeWindow(message)), HelpTextAsDescribed());
  EXPECT_NE(GetWindowLongW(NativeWindow(message), GWL_STYLE) & SS_NOPREFIX, 0) << "an & is shown as it is";
  const RECT textBounds = BoundsInParent(NativeWindow(message));
  EXPECT_EQ(Edges(textBounds), (std::array<LONG, 4>{59, 13, 59 + width, 13 + 65}));
  // 65 + 39 + 26 = 130, less 40: 90; across, the icon's 12 + 32 + 15 and 12.
  RECT client;
  GetClientRect(NativeWindow(Dialog), &client);
  EXPECT_EQ(client.right, 12 + 32 + 15 + width + 12);
  EXPECT_EQ(client.bottom, 90);
  // Outer full height 130 + 25 = 155: top 384 - 77 = 307, 115 high.
  RECT outer;
  GetWindowRect(NativeWindow(Dialog), &outer);
  EXPECT_EQ(outer.top, 307);
  EXPECT_EQ(outer.bottom - outer.top, 115);
  EXPECT_EQ(outer.right - outer.left, client.right + 6);

  // A fixed dialog frame with the close box only.
  const LONG style = GetWindowLongW(NativeWindow(Dialog), GWL_STYLE);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(GetWindowLongW(NativeWindow(Dialog), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  // The text is in the system's message font.
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(NativeWindow(message), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"Tahoma");
  EXPECT_EQ(font.lfHeight, -11);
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

struct TStandardCaptionCase {
  const char* Case;
  TMsgDlgType Type;
  const wchar_t* Caption;
};

void PrintTo(const TStandardCaptionCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class StandardCaption : public MessageDialog, public testing::WithParamInterface<TStandardCaptionCase> {};

TEST_P(StandardCaption, IsKeptWhenTheSettingSaysSoAndDrawsNothing) {
  const TStandardCaptionCase& row = GetParam();
  KeepStandardCaptions = true;
  RandSeed = 0;
  Dialog = BuildTypedMessage("Text", row.Type);
  EXPECT_EQ(WideTextOf(NativeWindow(Dialog)), row.Caption);
  EXPECT_EQ(RandSeed, 0u) << "a form of address was drawn for a caption that has none";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, StandardCaption,
    testing::Values(TStandardCaptionCase{"Warning", mtWarning, L"Warning"},
                    TStandardCaptionCase{"Error", mtError, L"Error"},
                    TStandardCaptionCase{"Information", mtInformation, L"Information"},
                    TStandardCaptionCase{"Confirmation", mtConfirmation, L"Confirm"},
                    TStandardCaptionCase{"CustomHasTheTitle", mtCustom, L"win32_window_tests"}),
    [](const auto& info) { return std::string(info.param.Case); });

// From a fresh generator the draws are 0, 0, 5: the first form twice, then the last.
struct TAddressCase {
  const char* Case;
  std::int32_t Sex;
  std::array<const wchar_t*, 3> Captions;
};

void PrintTo(const TAddressCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class ConfirmationCaption : public MessageDialog, public testing::WithParamInterface<TAddressCase> {};

TEST_P(ConfirmationCaption, AddressesTheUserByTheFixedDrawSequence) {
  const TAddressCase& row = GetParam();
  RandSeed = 0;
  AddresseeSex = row.Sex;
  for (const wchar_t* caption : row.Captions) {
    std::unique_ptr<TForm> dialog(BuildTypedMessage("Sure?", mtConfirmation));
    EXPECT_EQ(WideTextOf(NativeWindow(dialog.get())), caption);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Win32, ConfirmationCaption,
    testing::Values(TAddressCase{"Masculine", 0,
                                 {L"Послушайте, голубчик :", L"Послушайте, голубчик :",
                                  L"Послушайте, любимый Вы наш :"}},
                    TAddressCase{"MasculineForOtherValues", 1,
                                 {L"Послушайте, голубчик :", L"Послушайте, голубчик :",
                                  L"Послушайте, любимый Вы наш :"}},
                    TAddressCase{"Feminine", 2,
                                 {L"Послушайте, голубушка :", L"Послушайте, голубушка :",
                                  L"Послушайте, любимая Вы наша :"}}),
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

// The pixels of a window's client area as the screen shows them.
std::vector<COLORREF> ClientPixels(HWND Window) {
  RECT box;
  GetClientRect(Window, &box);
  HDC dc = GetDC(Window);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < box.bottom; ++y)
    for (int x = 0; x < box.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(Window, dc);
  return pixels;
}

// The label holds the described text (its bytes: the layout test above), 240
// characters as the system and a screen reader count them, and the control
// draws its lone carriage returns as line breaks: its pixels are those of the
// same text broken by "\r\n", and not those of the text with no breaks,
// which would wrap elsewhere.
TEST_F(MessageDialog, HelpLabelHoldsTheDescribedBytesAndDrawsThemAsFiveLines) {
  ASSERT_EQ(HelpLines().size(), 5u);
  ASSERT_EQ(HelpTextAsDescribed().size(), 240u);
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  ASSERT_TRUE(ShownAndActive(Dialog));
  HWND text = NativeWindow(static_cast<TControl*>(Dialog->FindComponent("Message")));
  UpdateWindow(text);
  EXPECT_EQ(SendMessageW(text, WM_GETTEXTLENGTH, 0, 0), 240);

  const std::vector<COLORREF> drawn = ClientPixels(text);
  const auto drawnWith = [&](const wchar_t* Break) {
    std::wstring joined;
    for (const std::wstring& line : HelpLines()) joined += (joined.empty() ? L"" : Break) + line;
    SetWindowTextW(text, joined.c_str());
    UpdateWindow(text);
    return ClientPixels(text);
  };
  EXPECT_TRUE(drawnWith(L"\r\n") == drawn) << "not drawn as five lines";
  EXPECT_FALSE(drawnWith(L" ") == drawn) << "the comparison sees no line breaks";
}

// Runs an action once the dialog's modal loop is running, and ends a loop
// that nothing ends within five seconds with result -1. It notes whether the
// dialog was still open with no result when an Enter key went down in its
// loop: input is handled in order, so all that came before had been handled.
class ModalRun {
public:
  static int Show(TForm* Dialog, std::function<void()> Action) {
    FDialog = Dialog;
    FAction = std::move(Action);
    FOpenWhenEnterCame = false;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &WatchForEnter, nullptr, GetCurrentThreadId());
    const UINT_PTR start = SetTimer(nullptr, 0, 50, &Start);
    const UINT_PTR guard = SetTimer(nullptr, 0, 5000, &Guard);
    // Without them the loop would run with nothing to end it.
    if (!start || !guard) {
      ADD_FAILURE() << "the system refused a timer";
      KillTimer(nullptr, start);
      KillTimer(nullptr, guard);
      UnhookWindowsHookEx(hook);
      return -1;
    }
    const int result = Dialog->ShowModal();
    KillTimer(nullptr, start);
    KillTimer(nullptr, guard);
    UnhookWindowsHookEx(hook);
    FDialog = nullptr;
    return result;
  }
  static bool OpenWhenEnterCame() { return FOpenWhenEnterCame; }

private:
  static void CALLBACK Start(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (auto action = std::exchange(FAction, nullptr)) action();
  }
  static void CALLBACK Guard(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (FDialog && FDialog->InModalLoop()) {
      ADD_FAILURE() << "the dialog was still open after 5 s";
      FDialog->SetModalResult(-1);
    }
  }
  static LRESULT CALLBACK WatchForEnter(int Code, WPARAM Removal, LPARAM Message) {
    const auto* message = reinterpret_cast<const MSG*>(Message);
    if (Code == HC_ACTION && Removal == PM_REMOVE && message->message == WM_KEYDOWN && message->wParam == VK_RETURN &&
        FDialog)
      FOpenWhenEnterCame = FDialog->InModalLoop() && FDialog->ModalResult() == mrNone;
    return CallNextHookEx(nullptr, Code, Removal, Message);
  }
  static inline TForm* FDialog = nullptr;
  static inline std::function<void()> FAction;
  static inline bool FOpenWhenEnterCame = false;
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

// The dialog over the lookup window, as F1 shows it.
class OverTheLookupWindow : public MessageDialog {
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

// The keypad's Enter: Enter's key code with the extended-key bit.
void TapKeypadEnter() {
  INPUT inputs[2]{};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_RETURN;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
  }
  inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof inputs[0]);
}

// Key with a modifier held, as the keyboard sends them.
void TapWith(WORD Modifier, WORD Key) {
  SendKey(Modifier, false);
  TapKey(Key);
  SendKey(Modifier, true);
}

class ModalResult : public OverTheLookupWindow, public testing::WithParamInterface<TModalCase> {};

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
                    TModalCase{"KeypadEnterGivesOk", [](TForm*) { TapKeypadEnter(); }, mrOk},
                    TModalCase{"EscGivesNo", [](TForm*) { TapKey(VK_ESCAPE); }, mrNo},
                    // The keyboard's characters decide: Ctrl+M gives 13, Ctrl+[ gives 27.
                    TModalCase{"CtrlMGivesOk", [](TForm*) { TapWith(VK_CONTROL, 'M'); }, mrOk},
                    TModalCase{"CtrlBracketGivesNo", [](TForm*) { TapWith(VK_CONTROL, VK_OEM_4); }, mrNo},
                    TModalCase{"ShiftEnterGivesOk", [](TForm*) { TapWith(VK_SHIFT, VK_RETURN); }, mrOk},
                    TModalCase{"ClickOnTextGivesOk",
                               [](TForm* d) { ClickCentreOf(static_cast<TControl*>(d->FindComponent("Message"))); },
                               mrOk},
                    TModalCase{"ClickOnIconGivesOk",
                               [](TForm* d) { ClickCentreOf(static_cast<TControl*>(d->FindComponent("Image"))); },
                               mrOk},
                    TModalCase{"ClickOnBackgroundGivesOk", [](TForm* d) { ClickAt(NativeWindow(d), 3, 3); }, mrOk},
                    TModalCase{"CloseBoxGivesCancel",
                               [](TForm* d) { PostMessageW(NativeWindow(d), WM_SYSCOMMAND, SC_CLOSE, 0); }, mrCancel}),
    [](const auto& info) { return std::string(info.param.Case); });

// The frame's window menu: the command of each item, 0 for a separator.
std::vector<UINT> MenuCommands(HMENU Menu) {
  std::vector<UINT> commands;
  for (int i = 0, count = GetMenuItemCount(Menu); i < count; ++i) commands.push_back(GetMenuItemID(Menu, i));
  return commands;
}

struct TFrameCase {
  const char* Case;
  bool HelpDialog;               // the help dialog over the lookup window, or the lookup window itself
  bool Icon;                     // the frame shows an icon: the window's or its class's
  LRESULT CaptionStart;          // what the caption bar's first pixels are: the menu's icon or the bar
  std::vector<UINT> WindowMenu;  // the system menu's commands
};

void PrintTo(const TFrameCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class Frame : public OverTheLookupWindow, public testing::WithParamInterface<TFrameCase> {};

TEST_P(Frame, HasTheIconAndWindowMenuOfItsBorderStyle) {
  const TFrameCase& row = GetParam();
  if (row.HelpDialog) Dialog = BuildTypedMessage(HelpText, mtInformation);
  HWND window = NativeWindow(row.HelpDialog ? static_cast<TForm*>(Dialog) : Window);
  const std::pair<const char*, HICON> icons[] = {
      {"class icon", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON))},
      {"class small icon", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM))},
      {"small icon", reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0))},
      {"big icon", reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0))},
      {"small icon 2", reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0))},
  };
  if (row.Icon) {
    EXPECT_TRUE(std::any_of(std::begin(icons), std::end(icons), [](const auto& icon) { return icon.second; }));
  } else {
    for (const auto& [name, icon] : icons) EXPECT_EQ(icon, nullptr) << name;
  }
  RECT outer;
  GetWindowRect(window, &outer);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  const LPARAM captionStart = MAKELPARAM(client.x + 4, (outer.top + client.y) / 2);
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, captionStart), row.CaptionStart);
  // The system may add items of its own after Close to a whole menu (Wine's "About").
  std::vector<UINT> menu = MenuCommands(GetSystemMenu(window, FALSE));
  if (const auto close = std::find(menu.begin(), menu.end(), SC_CLOSE); !row.HelpDialog && close != menu.end())
    menu.erase(close + 1, menu.end());
  EXPECT_EQ(menu, row.WindowMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, Frame,
    testing::Values(TFrameCase{"HelpDialogHasNoIconAndCloseOnly", true, false, HTCAPTION, {SC_CLOSE}},
                    TFrameCase{"LookupWindowKeepsItsIconAndFullMenu", false, true, HTSYSMENU,
                               {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}}),
    [](const auto& info) { return std::string(info.param.Case); });

// A window menu opened on the dialog and closed with Esc must take the menu
// loop with it: then the next Esc is the dialog's. A loop still running two
// seconds on is ended with one more Esc, so that the fault shows as a failure.
enum class TMenuWalk { Waiting, MenuOpen, MenuLoopEnded, StillInTheMenuLoop };
TMenuWalk MenuWalk = TMenuWalk::Waiting;
DWORD MenuClosedAt = 0;

bool InMenuMode() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

void CALLBACK WalkTheWindowMenu(HWND, UINT, UINT_PTR Id, DWORD) {
  if (MenuWalk == TMenuWalk::Waiting && InMenuMode()) {
    MenuWalk = TMenuWalk::MenuOpen;
    MenuClosedAt = GetTickCount();
    TapKey(VK_ESCAPE);
  } else if (MenuWalk == TMenuWalk::MenuOpen && !InMenuMode()) {
    MenuWalk = TMenuWalk::MenuLoopEnded;
    KillTimer(nullptr, Id);
    TapKey(VK_ESCAPE);
  } else if (MenuWalk == TMenuWalk::MenuOpen && GetTickCount() - MenuClosedAt > 2000) {
    MenuWalk = TMenuWalk::StillInTheMenuLoop;
    KillTimer(nullptr, Id);
    TapKey(VK_ESCAPE);
  }
}

// A right click in the middle of the dialog's caption bar.
void RightClickOnTheCaption(TForm* Dialog) {
  RECT outer;
  GetWindowRect(NativeWindow(Dialog), &outer);
  RECT client{0, 0, 0, 0};
  MapWindowPoints(NativeWindow(Dialog), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 1);
  SetCursorPos((outer.left + outer.right) / 2, (outer.top + client.top) / 2);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, inputs, sizeof inputs[0]);
}

struct TMenuCase {
  const char* Case;
  std::function<void(TForm* Dialog)> OpenMenu;
};

void PrintTo(const TMenuCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class EscAfterAMenu : public OverTheLookupWindow, public testing::WithParamInterface<TMenuCase> {};

TEST_P(EscAfterAMenu, ClosesTheDialogWithNo) {
  const TMenuCase& row = GetParam();
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  MenuWalk = TMenuWalk::Waiting;
  UINT_PTR timer = 0;
  const int result = ModalRun::Show(Dialog, [&] {
    timer = SetTimer(nullptr, 0, 20, &WalkTheWindowMenu);
    EXPECT_NE(timer, 0u) << "the system refused a timer";
    row.OpenMenu(Dialog);
  });
  KillTimer(nullptr, timer);
  EXPECT_NE(MenuWalk, TMenuWalk::Waiting) << "no menu opened";
  EXPECT_NE(MenuWalk, TMenuWalk::StillInTheMenuLoop) << "Esc closed the menu but left the menu loop running";
  EXPECT_EQ(result, mrNo);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, EscAfterAMenu,
    testing::Values(TMenuCase{"AltSpaceWindowMenu", [](TForm*) { TapWith(VK_MENU, VK_SPACE); }},
                    TMenuCase{"CaptionsContextMenu", RightClickOnTheCaption},
                    // Alt alone puts the frame's menu in the loop with nothing shown.
                    TMenuCase{"AltTapped", [](TForm*) { TapKey(VK_MENU); }}),
    [](const auto& info) { return std::string(info.param.Case); });

// The help is the lookup window's own, as the system's modal dialogs are:
// the system keeps it above that window, and Wine marks its X window
// transient for the lookup window's.
TEST_F(OverTheLookupWindow, HelpIsOwnedByTheLookupWindow) {
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  HWND owner = nullptr;
  const int result = ModalRun::Show(Dialog, [&] {
    owner = GetWindow(NativeWindow(Dialog), GW_OWNER);
    TapKey(VK_ESCAPE);
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_EQ(owner, NativeWindow(Window)) << "the help belongs to no window, or to another";
}

// Whether Above lies above Below in the z-order of the screen's windows.
bool LiesAbove(HWND Above, HWND Below) {
  for (HWND window = GetWindow(Above, GW_HWNDNEXT); window; window = GetWindow(window, GW_HWNDNEXT))
    if (window == Below) return true;
  return false;
}

// A point of Lookup's client area that Help does not cover, in Lookup's
// client coordinates: the strip of the lookup window the user still sees.
std::optional<POINT> UncoveredPointOf(HWND Lookup, HWND Help) {
  RECT client, help;
  GetClientRect(Lookup, &client);
  GetWindowRect(Help, &help);
  for (int y = 2; y < client.bottom - 2; ++y)
    for (int x = 2; x < client.right - 2; x += 8) {
      POINT point{x, y};
      ClientToScreen(Lookup, &point);
      if (!PtInRect(&help, point) && GetAncestor(WindowFromPoint(point), GA_ROOT) == Lookup) return POINT{x, y};
    }
  return std::nullopt;
}

struct TAwayCase {
  const char* Case;
  // What another program or a window manager does to the help, and how the
  // user then comes back to the lookup window.
  std::function<void(HWND Help, HWND Lookup)> Away;
  std::function<void(HWND Lookup, HWND Help)> Back;
};

void PrintTo(const TAwayCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

void Minimise(HWND Help, HWND) {
  ShowWindow(Help, SW_MINIMIZE);
}

// As a window manager's frame button or another program asks for it.
void MinimiseByCommand(HWND Help, HWND) {
  SendMessageW(Help, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void Maximise(HWND Help, HWND) {
  ShowWindow(Help, SW_MAXIMIZE);
}

void RaiseTheLookupWindow(HWND, HWND Lookup) {
  SetWindowPos(Lookup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ClickTheLookupWindow(HWND Lookup, HWND Help) {
  const std::optional<POINT> point = UncoveredPointOf(Lookup, Help);
  ASSERT_TRUE(point) << "the help covers the whole lookup window";
  ClickAt(Lookup, point->x, point->y);
}

// As a window manager or another program activates it.
void ActivateTheLookupWindow(HWND Lookup, HWND) {
  SetForegroundWindow(Lookup);
}

class HelpSentAway : public OverTheLookupWindow, public testing::WithParamInterface<TAwayCase> {};

// Whatever becomes of the help, coming back to the lookup window brings the
// help forward, restored and active, above the lookup window; its Esc closes
// it, and the next Esc closes the lookup window.
TEST_P(HelpSentAway, ComesBackWithTheLookupWindowAndEscEscCloses) {
  const TAwayCase& row = GetParam();
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  HWND lookup = NativeWindow(Window), help = NativeWindow(Dialog);
  bool back = false, above = false;
  const int result = ModalRun::Show(Dialog, [&] {
    row.Away(help, lookup);
    Pump();
    row.Back(lookup, help);
    back = PumpUntil([&] { return !IsIconic(help) && IsWindowVisible(help) && GetActiveWindow() == help; });
    above = LiesAbove(help, lookup);
    TapKey(VK_ESCAPE);
  });
  EXPECT_TRUE(back) << "the help did not come back, restored and active";
  EXPECT_TRUE(above) << "the help lies under the lookup window";
  EXPECT_EQ(result, mrNo) << "the help's Esc did not close it";
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == lookup; })) << "the lookup window is not active again";
  TapKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(lookup); })) << "the second Esc did not close the lookup window";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, HelpSentAway,
    testing::Values(TAwayCase{"MinimisedThenLookupClicked", Minimise, ClickTheLookupWindow},
                    TAwayCase{"MinimisedThenLookupActivated", Minimise, ActivateTheLookupWindow},
                    TAwayCase{"MinimisedByCommandThenLookupClicked", MinimiseByCommand, ClickTheLookupWindow},
                    TAwayCase{"MaximisedThenLookupActivated", Maximise, ActivateTheLookupWindow},
                    TAwayCase{"LookupRaisedThenClicked", RaiseTheLookupWindow, ClickTheLookupWindow}),
    [](const auto& info) { return std::string(info.param.Case); });

TEST_F(OverTheLookupWindow, CursorIsTheDefaultWhileOpenAndComesBackAfterwards) {
  const HCURSOR wait = LoadCursorW(nullptr, SystemResource(IDC_WAIT));
  const HCURSOR arrow = LoadCursorW(nullptr, SystemResource(IDC_ARROW));
  Screen->SetCursor(crHourGlass);
  ASSERT_EQ(GetCursor(), wait);
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  TCursor during = crHourGlass;
  HCURSOR shownDuring = nullptr;
  ModalRun::Show(Dialog, [&] {
    during = Screen->Cursor();
    // The dialog asked for its cursor, as when the pointer moves over it.
    HWND dialog = NativeWindow(Dialog);
    SendMessageW(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    shownDuring = GetCursor();
    TapKey(VK_ESCAPE);
  });
  EXPECT_EQ(during, crDefault);
  EXPECT_EQ(shownDuring, arrow) << "the hourglass showed over the dialog";
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(GetCursor(), wait) << "the hourglass is not back after the dialog";
}

// The builder centres the dialog with its button band; the styled dialog is
// 40 pixels less at the bottom, and showing it does not place it again.
TEST_F(OverTheLookupWindow, StandsWhereTheBuilderPutItLessTheBandWhenShown) {
  std::unique_ptr<TForm> built(CreateMessageDialog(HelpText, mtInformation, 0));
  RECT centred;
  GetWindowRect(NativeWindow(built.get()), &centred);
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  const std::array<LONG, 4> expected{centred.left, centred.top, centred.right, centred.bottom - 40};
  RECT before;
  GetWindowRect(NativeWindow(Dialog), &before);
  EXPECT_EQ(Edges(before), expected) << "as built";
  RECT shown{};
  int left = -1, top = -1;
  const int result = ModalRun::Show(Dialog, [&] {
    GetWindowRect(NativeWindow(Dialog), &shown);
    left = Dialog->Left();
    top = Dialog->Top();
    TapKey(VK_RETURN);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Edges(shown), expected) << "while shown";
  EXPECT_EQ(left, centred.left);
  EXPECT_EQ(top, centred.top);
}

struct TNoCloseCase {
  const char* Case;
  std::function<void(TForm* Dialog)> Act;
};

void PrintTo(const TNoCloseCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

// A press on the text let go of over the background.
void PressOnTextReleaseOffIt(TForm* Dialog) {
  HWND form = NativeWindow(Dialog);
  HWND text = NativeWindow(static_cast<TControl*>(Dialog->FindComponent("Message")));
  POINT press{2, 2};
  ClientToScreen(text, &press);
  SetCursorPos(press.x, press.y);
  RECT client;
  GetClientRect(form, &client);
  POINT release{client.right - 3, client.bottom - 3};
  ClientToScreen(form, &release);
  INPUT inputs[3]{};
  for (INPUT& input : inputs) input.type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  // Absolute places are in 65536ths of the screen, rounded up to land inside the pixel.
  inputs[1].mi.dx = (release.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN);
  inputs[1].mi.dy = (release.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
  inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, inputs, sizeof inputs[0]);
}

class NoClose : public OverTheLookupWindow, public testing::WithParamInterface<TNoCloseCase> {};

// The input, then Enter: the dialog must still be open when Enter comes, and
// Enter then closes it at once.
TEST_P(NoClose, OtherInputLeavesItOpenUntilEnter) {
  const TNoCloseCase& row = GetParam();
  Dialog = BuildTypedMessage(HelpText, mtInformation);
  const int result = ModalRun::Show(Dialog, [&] {
    row.Act(Dialog);
    TapKey(VK_RETURN);
  });
  EXPECT_TRUE(ModalRun::OpenWhenEnterCame()) << "the input closed the dialog";
  EXPECT_EQ(result, mrOk);
  EXPECT_FALSE(IsWindowVisible(NativeWindow(Dialog)));
}

INSTANTIATE_TEST_SUITE_P(
    Win32, NoClose,
    testing::Values(TNoCloseCase{"Letter", [](TForm*) { TapKey('A'); }},
                    TNoCloseCase{"Space", [](TForm*) { TapKey(VK_SPACE); }},
                    TNoCloseCase{"Tab", [](TForm*) { TapKey(VK_TAB); }},
                    TNoCloseCase{"F1", [](TForm*) { TapKey(VK_F1); }},
                    TNoCloseCase{"Backspace", [](TForm*) { TapKey(VK_BACK); }},
                    // Ctrl+Enter gives 10 and Alt+Enter a system character: neither is Enter's 13.
                    TNoCloseCase{"CtrlEnter", [](TForm*) { TapWith(VK_CONTROL, VK_RETURN); }},
                    TNoCloseCase{"AltEnter", [](TForm*) { TapWith(VK_MENU, VK_RETURN); }},
                    TNoCloseCase{"RightClickOnText",
                                 [](TForm* d) {
                                   HWND text = NativeWindow(static_cast<TControl*>(d->FindComponent("Message")));
                                   ClickAt(text, 4, 4, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
                                 }},
                    TNoCloseCase{"PressOnTextReleasedOffIt", PressOnTextReleaseOffIt}),
    [](const auto& info) { return std::string(info.param.Case); });

}  // namespace
