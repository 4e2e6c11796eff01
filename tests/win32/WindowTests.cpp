// The lookup window as real Win32 windows, driven by real key input: the
// frame and fonts the system gives, Enter in the fields, the tab order, Enter
// and Space on a focused button, and the hourglass while the resolver works.
#include "app/DnsCall.h"
#include "platform/Dialogs.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/Sandbox.h"
#include "tests/win32/support/GuiInput.h"
#include "tests/win32/support/LookupWindowTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class LookupWindow : public TLookupWindowTest {
protected:
  // Focus on Control, then a key pressed and released there.
  void TapIn(TControl* Control, WORD Key) {
    Control->SetFocus();
    ASSERT_EQ(GetFocus(), NativeWindow(Control));
    TapKey(Key);
  }
};

TEST_F(LookupWindow, FrameAndClientAreaAreTheSystems) {
  RECT outer, client;
  GetWindowRect(NativeWindow(Window), &outer);
  GetClientRect(NativeWindow(Window), &client);
  // The stored outer size, centred on the screen.
  EXPECT_EQ(outer.right - outer.left, 253);
  EXPECT_EQ(outer.bottom - outer.top, 110);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 253) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 110) / 2);
  EXPECT_EQ(Window->Left(), outer.left);
  EXPECT_EQ(Window->Top(), outer.top);
  // The core's client size from the frame metrics is the window's real one.
  EXPECT_EQ(Window->ClientWidth(), client.right);
  EXPECT_EQ(Window->ClientHeight(), client.bottom);
  RECT adjusted{0, 0, 0, 0};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(Window->Frame().Border, -adjusted.left);
  EXPECT_EQ(Window->Frame().CaptionHeight, -adjusted.top + adjusted.left);
  const LONG style = GetWindowLongW(NativeWindow(Window), GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
}

// Every drawing object the process may hold, taken by brushes of its own, so
// that the system refuses the next brush and font; given back at the end.
class TDrawingObjectsUsedUp {
public:
  TDrawingObjectsUsedUp() {
    while (FBrushes.size() < Limit)
      if (HBRUSH brush = CreateSolidBrush(0)) FBrushes.push_back(brush);
      else break;
  }
  ~TDrawingObjectsUsedUp() {
    for (HBRUSH brush : FBrushes) DeleteObject(brush);
  }
  TDrawingObjectsUsedUp(const TDrawingObjectsUsedUp&) = delete;
  TDrawingObjectsUsedUp& operator=(const TDrawingObjectsUsedUp&) = delete;
  bool Refusing() const { return FBrushes.size() < Limit && !CreateSolidBrush(0); }

private:
  static constexpr std::size_t Limit = 1 << 20;
  std::vector<HBRUSH> FBrushes;
};

TEST_F(LookupWindow, WithTheDrawingObjectsUsedUpTheFormKeepsItsColourAndTheFieldsAFont) {
  HWND form = NativeWindow(Window);
  HWND field = NativeWindow(Window->Edit1);
  // A device context of one pixel to paint with, made while the system still makes them.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP pixel = CreateBitmap(1, 1, 1, 32, nullptr);
  ASSERT_TRUE(dc && pixel);
  HGDIOBJ oldBitmap = SelectObject(dc, pixel);
  const auto fontOfField = [&] { return reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)); };
  const HFONT fieldFont = fontOfField();
  ASSERT_TRUE(fieldFont);
  const TColor colour = static_cast<TColor>(0x00336699);
  {
    const TDrawingObjectsUsedUp usedUp;
    ASSERT_TRUE(usedUp.Refusing()) << "the system made every brush asked for";
    Window->SetFont("Courier New", -20);
    EXPECT_EQ(fontOfField(), fieldFont) << "the field lost its font to a refused one";
    LOGFONTW font{};
    EXPECT_TRUE(GetObjectW(fontOfField(), sizeof font, &font)) << "the field's font was freed";
    // Last: the old brush given back frees an object.
    Window->SetColor(colour);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(field)));
    ASSERT_TRUE(brush) << "no brush to paint a label's background with";
    const RECT one{0, 0, 1, 1};
    FillRect(dc, &one, brush);
    EXPECT_EQ(GetPixel(dc, 0, 0), ColorRefOf(colour));
  }
  // With objects to spare again, the colour is the form's own brush's.
  Window->SetColor(colour);
  EXPECT_NE(SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(field)),
            reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH)));
  SelectObject(dc, oldBitmap);
  DeleteObject(pixel);
  DeleteDC(dc);
}

// Where the program cannot go on it ends, saying why in one line: the message
// dialog is laid out by its text's measures, which need a device context.
TEST(DrawingObjectsUsedUpDeathTest, NoDeviceContextToMeasureTheMessageEndsTheProgramSayingWhy) {
  EXPECT_EXIT(
      {
        const TDrawingObjectsUsedUp usedUp;
        delete CreateMessageDialog("a", mtInformation, 0);
      },
      testing::ExitedWithCode(1), "cannot measure the message text");
}

TEST_F(LookupWindow, MovedOrResizedFromOutsideTheFormKnowsItsOuterBounds) {
  HWND window = NativeWindow(Window);
  // As a window manager or the user's drag would: the system moves the window.
  SetWindowPos(window, nullptr, 40, 50, 300, 160, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(Window->Left(), 40);
  EXPECT_EQ(Window->Top(), 50);
  EXPECT_EQ(Window->Width(), 300);
  EXPECT_EQ(Window->Height(), 160);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(Window->ClientWidth(), client.right);
  EXPECT_EQ(Window->ClientHeight(), client.bottom);
  // The controls keep their places from the top-left corner.
  RECT edit;
  GetWindowRect(NativeWindow(Window->Edit2), &edit);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&edit), 2);
  EXPECT_EQ(edit.left, 132);
  EXPECT_EQ(edit.top, 41);
}

TEST_F(LookupWindow, ControlsAreTheSystemsOwnWithTheStoredPlaces) {
  struct TExpected {
    TControl* Control;
    const wchar_t* ClassName;
    RECT Bounds;
    const wchar_t* Caption;
  };
  const TExpected controls[] = {
      {Window->Button1, L"Button", {8, 13, 124, 38}, L"Get Host by Name"},
      {Window->Button2, L"Button", {8, 41, 123, 66}, L"Get Host by IP-addr"},
      {Window->Edit1, L"Edit", {132, 16, 232, 37}, L""},
      {Window->Edit2, L"Edit", {132, 41, 232, 62}, L""},
  };
  for (const TExpected& expected : controls) {
    SCOPED_TRACE(expected.Control->Name());
    HWND window = NativeWindow(expected.Control);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    EXPECT_EQ(_wcsicmp(className, expected.ClassName), 0) << "class";
    RECT bounds;
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, NativeWindow(Window), reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, expected.Bounds.left);
    EXPECT_EQ(bounds.top, expected.Bounds.top);
    EXPECT_EQ(bounds.right, expected.Bounds.right);
    EXPECT_EQ(bounds.bottom, expected.Bounds.bottom);
    EXPECT_EQ(WideTextOf(window), expected.Caption);
    // The form's "MS Sans Serif" at height -11.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(font.lfHeight, -11);
  }
  EXPECT_EQ(SendMessageW(NativeWindow(Window->Edit1), EM_GETLIMITTEXT, 0, 0), 32767);
  EXPECT_EQ(Window->FontName(), "MS Sans Serif");
}

// The colour the screen shows at a point of Window's client area now.
COLORREF DrawnAt(HWND Window, int X, int Y) {
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  POINT point{X, Y};
  ClientToScreen(Window, &point);
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  return pixel;
}

// Every system colour a form may take draws as the user's scheme gives it.
TEST_F(LookupWindow, EverySystemColourDrawsAsTheSchemeGivesIt) {
  HWND form = NativeWindow(Window);
  for (int index = 0; index <= 30; ++index) {
    if (index == 25) continue;  // the one index the system leaves unused
    SCOPED_TRACE(index);
    Window->SetColor(clSystemColor | index);
    EXPECT_EQ(DrawnAt(form, 2, 2), GetSysColor(index));
  }
  Window->SetColor(clBtnFace);
}

// The user's colour scheme changed while the program runs (SetSysColors, as
// the display settings do): the form's background and the fields follow it.
TEST_F(LookupWindow, SchemeChangeRecoloursTheForm) {
  struct TCase {
    const char* Case;
    int Element;
    COLORREF Changed;
    HWND Window;
    POINT At;  // a spot no text or edge is drawn on
  };
  RECT field;
  GetClientRect(NativeWindow(Window->Edit1), &field);
  const TCase cases[] = {
      {"form background", COLOR_BTNFACE, RGB(30, 110, 170), NativeWindow(Window), {2, 2}},
      {"first field", COLOR_WINDOW, RGB(200, 60, 90), NativeWindow(Window->Edit1), {field.right - 3, 2}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const COLORREF before = GetSysColor(row.Element);
    ASSERT_TRUE(SetSysColors(1, &row.Element, &row.Changed));
    EXPECT_TRUE(PumpUntil([&row] { return DrawnAt(row.Window, row.At.x, row.At.y) == row.Changed; }))
        << "still drawn in the old scheme";
    ASSERT_TRUE(SetSysColors(1, &row.Element, &before));
    EXPECT_TRUE(PumpUntil([&row, before] { return DrawnAt(row.Window, row.At.x, row.At.y) == before; }));
  }
}

TEST_F(LookupWindow, RussianTextReachesTheSystemAsUtf16) {
  const std::string russian = "Кнопка \"GetHostByName\"";
  Window->Edit1->SetText(russian);
  EXPECT_EQ(WideTextOf(NativeWindow(Window->Edit1)), L"Кнопка \"GetHostByName\"");
  EXPECT_EQ(Window->Edit1->Text(), russian);
}

// Each byte that starts no character reaches the system as U+FFFD, and comes
// back as its UTF-8.
TEST_F(LookupWindow, TextBeyondTheBasicPlaneOrNoUtf8ReachesTheSystemAsUtf16) {
  struct TCase {
    const char* Case;
    std::string Text;
    std::wstring Wide;
    std::string Back;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  const TCase cases[] = {
      {"outside_the_basic_plane_as_a_surrogate_pair", "a\U0001F600b", L"a\xD83D\xDE00" L"b", "a\U0001F600b"},
      {"byte_that_starts_none", "a\xFF" "b", L"a\xFFFD" L"b", "a" + replacement + "b"},
      {"overlong_form", "a\xC0\xAF" "b", L"a\xFFFD\xFFFD" L"b", "a" + replacement + replacement + "b"},
      {"surrogate_form", "a\xED\xA0\x80", L"a\xFFFD\xFFFD\xFFFD", "a" + replacement + replacement + replacement},
      {"cut_short", "a\xD0", L"a\xFFFD", "a" + replacement},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    Window->Edit1->SetText(row.Text);
    EXPECT_EQ(WideTextOf(NativeWindow(Window->Edit1)), row.Wide);
    EXPECT_EQ(Window->Edit1->Text(), row.Back);
  }
}

TEST_F(LookupWindow, FirstFocusIsButton1AndTabFollowsTheTabOrder) {
  EXPECT_EQ(GetFocus(), NativeWindow(Window->Button1));
  TControl* forward[] = {Window->Button2, Window->Edit1, Window->Edit2, Window->Button1};
  for (TControl* next : forward) {
    TapKey(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == NativeWindow(next); })) << "Tab to " << next->Name();
  }
  TControl* backward[] = {Window->Edit2, Window->Edit1, Window->Button2, Window->Button1};
  for (TControl* next : backward) {
    SendKey(VK_SHIFT, false);
    TapKey(VK_TAB);
    SendKey(VK_SHIFT, true);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == NativeWindow(next); })) << "Shift+Tab to " << next->Name();
  }
}

struct TEnterCase {
  const char* Case;
  bool InEdit1;
  std::string Input;
  std::string Expected;
};

void PrintTo(const TEnterCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class EnterInField : public LookupWindow, public testing::WithParamInterface<TEnterCase> {};

TEST_P(EnterInField, ReleasedEnterLooksUpOnce) {
  RequireSandbox();
  const TEnterCase& row = GetParam();
  TResolverObserver observer;
  TEdit* input = row.InEdit1 ? Window->Edit1 : Window->Edit2;
  TEdit* result = row.InEdit1 ? Window->Edit2 : Window->Edit1;
  input->SetText(row.Input);
  input->SetFocus();
  // Held down: the presses repeat, and only the release looks up.
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, false);
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_TRUE(observer.Calls.empty()) << "a lookup before the release";
  SendKey(VK_RETURN, true);
  EXPECT_TRUE(PumpUntil([&] { return result->Text() == row.Expected; })) << result->Text();
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_EQ(observer.Calls.size(), 1u);
  EXPECT_EQ(input->Text(), row.Input);
}

INSTANTIATE_TEST_SUITE_P(Win32, EnterInField,
                         testing::Values(TEnterCase{"Edit1Forward", true, "trio.veskari.test", "127.0.2.1"},
                                         TEnterCase{"Edit2Reverse", false, "127.0.3.25", "mail.example.test"}),
                         [](const auto& info) { return std::string(info.param.Case); });

TEST_F(LookupWindow, EnterOnAFocusedButtonClicksWhenItGoesDown) {
  RequireSandbox();
  TResolverObserver observer;
  Window->Edit1->SetText("trio.veskari.test");
  Window->Button1->SetFocus();
  SendKey(VK_RETURN, false);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "127.0.2.1"; }));
  SendKey(VK_RETURN, true);
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_EQ(observer.Calls.size(), 1u);
}

TEST_F(LookupWindow, SpaceOnAFocusedButtonPressesItAndClicksOnRelease) {
  RequireSandbox();
  TResolverObserver observer;
  Window->Edit2->SetText("127.0.3.25");
  Window->Button2->SetFocus();
  HWND button = NativeWindow(Window->Button2);
  SendKey(VK_SPACE, false);
  EXPECT_TRUE(PumpUntil([&] { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }))
      << "the button is drawn down while Space is held";
  EXPECT_TRUE(observer.Calls.empty()) << "clicked before the release";
  SendKey(VK_SPACE, true);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit1->Text() == "mail.example.test"; }));
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EXPECT_EQ(observer.Calls.size(), 1u);
}

bool InMenuMode() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

// Esc while the window menu is up, until the menu's own loop ends.
bool MenuSeen = false;

void CALLBACK CloseWindowMenu(HWND, UINT, UINT_PTR, DWORD) {
  if (!InMenuMode()) return;
  MenuSeen = true;
  TapKey(VK_ESCAPE);
}

TEST_F(LookupWindow, AltSpaceOnAFocusedButtonOpensTheWindowMenuAndClicksNothing) {
  TResolverObserver observer;
  Window->Button1->SetFocus();
  MenuSeen = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseWindowMenu);
  ASSERT_NE(timer, 0u) << "the system refused a timer";
  SendKey(VK_MENU, false);
  TapKey(VK_SPACE);
  SendKey(VK_MENU, true);
  EXPECT_TRUE(PumpUntil([] { return MenuSeen; }, 2000)) << "no window menu";
  KillTimer(nullptr, timer);
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_TRUE(observer.Calls.empty()) << "Alt+Space clicked the button";
  EXPECT_EQ(SendMessageW(NativeWindow(Window->Button1), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(LookupWindow, SpaceLetGoOfAfterTabLeavesTheButtonUpAndUnclicked) {
  TResolverObserver observer;
  Window->Button1->SetFocus();
  HWND button = NativeWindow(Window->Button1);
  SendKey(VK_SPACE, false);
  EXPECT_TRUE(PumpUntil([&] { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }));
  TapKey(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == NativeWindow(Window->Button2); }));
  SendKey(VK_SPACE, true);
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the button stays drawn down";
  EXPECT_TRUE(observer.Calls.empty()) << "a button clicked after the focus left it";
}

TEST_F(LookupWindow, AltTappedInAFieldOpensTheWindowMenu) {
  Window->Edit1->SetFocus();
  MenuSeen = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseWindowMenu);
  ASSERT_NE(timer, 0u) << "the system refused a timer";
  TapKey(VK_MENU);
  EXPECT_TRUE(PumpUntil([] { return MenuSeen; }, 2000)) << "no menu mode after Alt";
  KillTimer(nullptr, timer);
  EXPECT_TRUE(PumpUntil([] { return !InMenuMode(); })) << "the menu did not close";
}

struct TModifiedEnterCase {
  const char* Case;
  bool InEdit1;
  WORD Modifier;
  std::string Input;
  std::string Expected;
};

void PrintTo(const TModifiedEnterCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class ModifiedEnterInField : public LookupWindow, public testing::WithParamInterface<TModifiedEnterCase> {};

// The field's key-up handler looks at the key alone: Enter released with a
// modifier held looks up as a plain one. Alt+Enter comes as system key
// messages, whose release still runs the key-up handlers.
TEST_P(ModifiedEnterInField, ReleasedLooksUpOnce) {
  RequireSandbox();
  const TModifiedEnterCase& row = GetParam();
  TResolverObserver observer;
  TEdit* input = row.InEdit1 ? Window->Edit1 : Window->Edit2;
  TEdit* result = row.InEdit1 ? Window->Edit2 : Window->Edit1;
  input->SetText(row.Input);
  result->SetText("stale");
  input->SetFocus();
  SendKey(row.Modifier, false);
  TapKey(VK_RETURN);
  SendKey(row.Modifier, true);
  EXPECT_TRUE(PumpUntil([&] { return result->Text() == row.Expected; })) << result->Text();
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_EQ(observer.Calls.size(), 1u);
  EXPECT_EQ(input->Text(), row.Input);
  EXPECT_FALSE(InMenuMode()) << "the modifier's release opened the window menu";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, ModifiedEnterInField,
    testing::Values(
        TModifiedEnterCase{"Edit1ShiftEnter", true, VK_SHIFT, "trio.veskari.test", "127.0.2.1"},
        TModifiedEnterCase{"Edit1CtrlEnter", true, VK_CONTROL, "user@example.test", "127.0.3.25"},
        TModifiedEnterCase{"Edit1AltEnter", true, VK_MENU, "alias.veskari.test", "127.0.4.1"},
        TModifiedEnterCase{"Edit2ShiftEnter", false, VK_SHIFT, "127.0.2.2", "trio.veskari.test"},
        TModifiedEnterCase{"Edit2CtrlEnter", false, VK_CONTROL, "127.0.3.25", "mail.example.test"},
        TModifiedEnterCase{"Edit2AltEnter", false, VK_MENU, "127.0.4.1", "target.veskari.test"}),
    [](const auto& info) { return std::string(info.param.Case); });

// Letters typed into a field: the core's key-press handlers see each
// character once, and the field gets those that no handler cleared.
TEST_F(LookupWindow, TypedCharactersReachTheHandlersAndTheFieldUnlessCleared) {
  std::string seen;
  Window->OnKeyPress = [&](TObject*, char& Key) {
    seen += Key;
    if (Key == 'x') Key = 0;
  };
  TapIn(Window->Edit1, 'A');
  for (const WORD key : {'X', 'B', 'C'}) TapKey(key);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit1->Text() == "abc"; })) << Window->Edit1->Text();
  // Backspace is the field's own: the core passes its character on.
  TapKey(VK_BACK);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit1->Text() == "ab"; })) << Window->Edit1->Text();
  EXPECT_EQ(seen, "axbc\b");
}

// A procedure put on a field after ours, passing everything on to it.
WNDPROC ProcBelowLaterSubclass = nullptr;
int LaterSubclassKeys = 0;

LRESULT CALLBACK LaterSubclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_KEYDOWN) ++LaterSubclassKeys;
  return CallWindowProcW(ProcBelowLaterSubclass, Window, Message, WParam, LParam);
}

TEST_F(LookupWindow, AFieldSubclassedAfterUsStillReportsItsKeysToTheCore) {
  HWND edit = NativeWindow(Window->Edit1);
  LaterSubclassKeys = 0;
  ProcBelowLaterSubclass = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterSubclassProc)));
  std::string seen;
  Window->OnKeyPress = [&](TObject*, char& Key) { seen += Key; };
  TapIn(Window->Edit1, 'A');
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit1->Text() == "a"; })) << Window->Edit1->Text();
  EXPECT_EQ(seen, "a");
  // Tab is the core's: the focus follows the tab order.
  TapKey(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == NativeWindow(Window->Edit2); }));
  EXPECT_EQ(LaterSubclassKeys, 2) << "the later subclass saw the keys first";
  // The form goes with the subclass still on: the field's messages end in its class's procedure.
}

// The clipboard holds Text, as another program copied it.
void SetClipboardText(HWND Owner, const std::wstring& Text) {
  ASSERT_TRUE(OpenClipboard(Owner));
  EmptyClipboard();
  const std::size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), Text.c_str(), bytes);
  GlobalUnlock(memory);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  CloseClipboard();
}

void TapCtrl(WORD Key) {
  SendKey(VK_CONTROL, false);
  TapKey(Key);
  SendKey(VK_CONTROL, true);
}

void TapShift(WORD Key) {
  SendKey(VK_SHIFT, false);
  TapKey(Key);
  SendKey(VK_SHIFT, true);
}

// A paste into a field puts in the clipboard's first line in place of the
// field's selection (CR, LF or CR LF ending it), whatever the selection's
// shape and however the paste comes: a name copied from a terminal with its
// line break looks up.
TEST_F(LookupWindow, PastePutsInTheFirstLineInPlaceOfTheSelection) {
  enum class TPasteBy { CtrlV, ShiftInsert, Message };
  HWND edit = NativeWindow(Window->Edit1);
  const auto select = [edit](int start, int end) {
    return [edit, start, end] { SendMessageW(edit, EM_SETSEL, start, end); };
  };
  // Shift+Tab from the other field selects the whole text, as the keyboard's focus does.
  const auto byTab = [this, edit] {
    Window->Edit2->SetFocus();
    TapShift(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
  };
  struct TCase {
    const char* Case;
    std::string Before;
    std::function<void()> Select;
    TPasteBy By;
    std::wstring Clipboard;
    std::string Field;
  };
  const TCase cases[] = {
      {"lone_carriage_return_ends_the_line", "", select(0, 0), TPasteBy::CtrlV, L"a\rb", "a"},
      {"one_line", "", select(0, 0), TPasteBy::CtrlV, L"trio.veskari.test", "trio.veskari.test"},
      {"second_line", "", select(0, 0), TPasteBy::CtrlV, L"trio.veskari.test\r\nsecond", "trio.veskari.test"},
      {"carriage_return_and_line_feed", "", select(0, 0), TPasteBy::CtrlV, L"trio.veskari.test\r\n",
       "trio.veskari.test"},
      {"tab_then_ctrl_v_over_lines_sharing_its_ending", "old.example.com", byTab, TPasteBy::CtrlV,
       L"host1.example.com\r\nhost2.example.com", "host1.example.com"},
      {"shift_insert_over_the_last_label", "ab.example.test", select(11, 15), TPasteBy::ShiftInsert,
       L"a.test\nb.test", "ab.example.a.test"},
      {"paste_message_at_the_caret_in_the_middle", "abcd", select(2, 2), TPasteBy::Message, L"X\rY", "abXcd"},
      {"empty_first_line_over_the_whole_text", "kept", select(0, -1), TPasteBy::Message, L"\r\nname", ""},
      // The last one stays in the field to be looked up.
      {"line_feed", "", select(0, 0), TPasteBy::CtrlV, L"trio.veskari.test\n", "trio.veskari.test"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    SetClipboardText(NativeWindow(Window), row.Clipboard);
    Window->Edit1->SetText(row.Before);
    Window->Edit1->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
    row.Select();
    switch (row.By) {
      case TPasteBy::CtrlV: TapCtrl('V'); break;
      case TPasteBy::ShiftInsert: TapShift(VK_INSERT); break;
      case TPasteBy::Message: SendMessageW(edit, WM_PASTE, 0, 0); break;
    }
    ASSERT_TRUE(PumpUntilInputHandled());
    EXPECT_EQ(Window->Edit1->Text(), row.Field);
  }
  RequireSandbox();
  TResolverObserver observer;
  TapKey(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "127.0.2.1"; })) << Window->Edit2->Text();
  EXPECT_EQ(observer.Calls.size(), 1u);
}

// A key message of the lookup window's field, as the system posts it, with the key's scan code.
void PostKey(HWND Window, UINT Message, WORD Key) {
  const LPARAM up = Message == WM_KEYUP ? (3u << 30) : 0;
  PostMessageW(Window, Message, Key, static_cast<LPARAM>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC) << 16 | 1) | up);
}

// Keys the system still reports for the lookup window's field once a dialog
// is modal (typed before the focus moved) type into the dialog's field.
TEST_F(LookupWindow, KeysForTheWindowBehindAModalDialogTypeIntoItsField) {
  TForm dialog(Application);
  dialog.SetBorderStyle(TBorderStyle::bsDialog);
  dialog.SetClientSize(200, 60);
  dialog.SetKeyPreview(true);
  auto* field = new TEdit(&dialog, &dialog);
  field->SetBounds(8, 8, 100, 21);
  field->SetTabOrder(0);
  dialog.OnKeyPress = [&dialog](TObject*, char& Key) {
    if (Key == 27) dialog.SetModalResult(mrOk);
  };
  HWND lookupField = NativeWindow(Window->Edit1);
  Window->Edit1->SetText("");
  for (const WORD key : {WORD('A'), WORD('B')}) {
    PostKey(lookupField, WM_KEYDOWN, key);
    PostKey(lookupField, WM_KEYUP, key);
  }
  PostKey(lookupField, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(field->Caption(), "ab");
  EXPECT_EQ(Window->Edit1->Text(), "");
}

// A dialog freed inside its own modal loop gives the window behind it its input back.
TEST_F(LookupWindow, DialogFreedInItsOwnLoopGivesTheWindowItsInputBack) {
  auto* dialog = new TForm(Application);
  dialog->SetBorderStyle(TBorderStyle::bsDialog);
  dialog->SetClientSize(120, 60);
  HWND window = NativeWindow(Window);
  bool disabledMeanwhile = false;
  dialog->OnKeyPress = [&](TObject*, char&) {
    disabledMeanwhile = !IsWindowEnabled(window);
    delete dialog;
  };
  // Passed on to the dialog, whose handler frees it.
  PostKey(NativeWindow(Window->Edit1), WM_KEYDOWN, 'A');
  EXPECT_EQ(dialog->ShowModal(), mrNone);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(window));
}

std::pair<DWORD, DWORD> Selection(HWND Edit) {
  DWORD start = 0, end = 0;
  SendMessageW(Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// Tab and the window's activation select a field's whole text; a click only places the caret.
TEST_F(LookupWindow, TheKeyboardsFocusSelectsAFieldsTextAndAClickPlacesTheCaret) {
  Window->Edit1->SetText("alpha");
  Window->Edit2->SetText("beta");
  HWND edit1 = NativeWindow(Window->Edit1);
  HWND edit2 = NativeWindow(Window->Edit2);
  Window->Button2->SetFocus();
  TapKey(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit1; }));
  EXPECT_EQ(Selection(edit1), (std::pair<DWORD, DWORD>{0, 5}));
  TapKey(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit2; }));
  EXPECT_EQ(Selection(edit2), (std::pair<DWORD, DWORD>{0, 4}));

  Window->Button1->SetFocus();
  ClickAt(edit1, 3, 8);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit1; }));
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_EQ(Selection(edit1), (std::pair<DWORD, DWORD>{0, 0})) << "a click selects nothing";

  // Another window takes the activation, and the lookup window gets it back.
  SendMessageW(edit1, EM_SETSEL, 2, 2);
  TForm other(Application);
  other.SetBounds(0, 0, 200, 100);
  ASSERT_TRUE(ShownAndActive(&other));
  SetForegroundWindow(NativeWindow(Window));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == NativeWindow(Window); }));
  EXPECT_EQ(GetFocus(), edit1);
  EXPECT_EQ(Selection(edit1), (std::pair<DWORD, DWORD>{0, 5}));
}

TEST_F(LookupWindow, ClickOnAButtonLooksUp) {
  RequireSandbox();
  TResolverObserver observer;
  Window->Edit1->SetText("trio.veskari.test");
  ClickAt(NativeWindow(Window->Button1), 20, 10);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "127.0.2.1"; }));
  EXPECT_EQ(observer.Calls.size(), 1u);
  EXPECT_EQ(GetFocus(), NativeWindow(Window->Button1));
}

// Enter pressed in the help dialog once it is up; a dialog still up after five
// seconds is ended, so a fault shows as a failure and not as a hang.
bool HelpSeen = false;

TMessageForm* ActiveMessageForm() {
  return dynamic_cast<TMessageForm*>(Native::ActiveForm());
}

void CALLBACK PressEnterInHelp(HWND, UINT, UINT_PTR Id, DWORD) {
  if (!ActiveMessageForm()) return;
  KillTimer(nullptr, Id);
  HelpSeen = true;
  SendKey(VK_RETURN, false);
}

void CALLBACK EndHelp(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (TMessageForm* help = ActiveMessageForm()) help->SetModalResult(-1);
}

TEST_F(LookupWindow, EnterThatClosesTheHelpIsNoReleaseInTheField) {
  RequireSandbox();
  TResolverObserver observer;
  Window->Edit1->SetText("trio.veskari.test");
  Window->Edit1->SetFocus();
  HelpSeen = false;
  const UINT_PTR press = SetTimer(nullptr, 0, 20, &PressEnterInHelp);
  ASSERT_NE(press, 0u) << "the system refused a timer";
  const UINT_PTR guard = SetTimer(nullptr, 0, 5000, &EndHelp);
  ASSERT_NE(guard, 0u) << "the system refused a timer";
  // F1's release shows the help, which runs its own loop until Enter goes down in it.
  TapKey(VK_F1);
  EXPECT_TRUE(PumpUntil([&] { return HelpSeen && GetActiveWindow() == NativeWindow(Window); }));
  KillTimer(nullptr, press);
  KillTimer(nullptr, guard);
  EXPECT_EQ(GetFocus(), NativeWindow(Window->Edit1)) << "the field has the focus back";
  // The Enter that went down in the dialog comes up in the field.
  SendKey(VK_RETURN, true);
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_TRUE(observer.Calls.empty()) << "the release of the dialog's Enter started a lookup";
  EXPECT_EQ(Window->Edit2->Text(), "");
  // A whole Enter in the field still looks up.
  TapKey(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "127.0.2.1"; }));
  EXPECT_EQ(observer.Calls.size(), 1u);
}

// Notes each help dialog that comes up and closes it at once.
int HelpShown = 0;

void CALLBACK CloseHelpWhenUp(HWND, UINT, UINT_PTR, DWORD) {
  if (TMessageForm* help = ActiveMessageForm(); help && help->InModalLoop() && help->ModalResult() == mrNone) {
    ++HelpShown;
    help->SetModalResult(mrOk);
  }
}

struct THeldKeyCase {
  const char* Case;
  bool OnButton;  // the key goes down on Button1; else in Edit1
  WORD Key;
  bool Closes;  // the release closes the window; else it shows the help
};

void PrintTo(const THeldKeyCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class HeldKey : public LookupWindow, public testing::WithParamInterface<THeldKeyCase> {};

// Esc and F1 act on their release only: held down, they do nothing. The
// input marker after the press shows that the press has been handled.
TEST_P(HeldKey, DoesNothingUntilReleased) {
  const THeldKeyCase& row = GetParam();
  TControl* focus = row.OnButton ? static_cast<TControl*>(Window->Button1) : Window->Edit1;
  HWND window = NativeWindow(Window);
  focus->SetFocus();
  ASSERT_EQ(GetFocus(), NativeWindow(focus));
  HelpShown = 0;
  const UINT_PTR watch = SetTimer(nullptr, 0, 10, &CloseHelpWhenUp);
  ASSERT_NE(watch, 0u) << "the system refused a timer";
  SendKey(row.Key, false);
  EXPECT_TRUE(PumpUntilInputHandled());
  EXPECT_TRUE(IsWindowVisible(window)) << "the press closed the window";
  EXPECT_EQ(HelpShown, 0) << "the press showed the help";
  SendKey(row.Key, true);
  if (row.Closes) {
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); })) << "the release left the window open";
  } else {
    EXPECT_TRUE(PumpUntil([] { return HelpShown > 0; })) << "the release showed no help";
    // The window has the keyboard again: all input so far has been handled.
    EXPECT_TRUE(PumpUntilInputHandled());
  }
  KillTimer(nullptr, watch);
  EXPECT_EQ(HelpShown, row.Closes ? 0 : 1);
  EXPECT_EQ(IsWindowVisible(window) != FALSE, !row.Closes);
  EXPECT_FALSE(Application->Terminated()) << "the test's own window is no main form";
}

INSTANTIATE_TEST_SUITE_P(Win32, HeldKey,
                         testing::Values(THeldKeyCase{"EscInAField", false, VK_ESCAPE, true},
                                         THeldKeyCase{"EscOnAButton", true, VK_ESCAPE, true},
                                         THeldKeyCase{"F1InAField", false, VK_F1, false},
                                         THeldKeyCase{"F1OnAButton", true, VK_F1, false}),
                         [](const auto& info) { return std::string(info.param.Case); });

// The forms made while the hook is set, by their window class; and whether
// the guard had to end a help left open.
int FormsMade = 0;
bool HelpLeftOpen = false;

void CALLBACK ShutHelpLeftOpen(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (TMessageForm* help = ActiveMessageForm()) {
    HelpLeftOpen = true;
    help->SetModalResult(-1);
  }
}

LRESULT CALLBACK CountFormsMade(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(LParam);
    const LPCWSTR className = create->lpcs->lpszClass;
    if (!IS_INTRESOURCE(className) && std::wstring(className) == FormClassName) ++FormsMade;
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// F1 and Esc sent at once, as fast typing gives them: the help shows and the
// Esc closes it, not the program.
TEST_F(LookupWindow, F1ThenEscAtOnceShowsAndClosesTheHelp) {
  Window->Edit1->SetFocus();
  FormsMade = 0;
  HelpLeftOpen = false;
  HHOOK hook = SetWindowsHookExW(WH_CBT, &CountFormsMade, nullptr, GetCurrentThreadId());
  const UINT_PTR guard = SetTimer(nullptr, 0, 3000, &ShutHelpLeftOpen);
  ASSERT_NE(guard, 0u) << "the system refused a timer";
  INPUT inputs[4]{};
  const WORD keys[] = {VK_F1, VK_F1, VK_ESCAPE, VK_ESCAPE};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
    inputs[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, inputs, sizeof inputs[0]);
  EXPECT_TRUE(PumpUntil([&] { return FormsMade == 1 && !ActiveMessageForm() && GetActiveWindow() == NativeWindow(Window); },
                        4000));
  ASSERT_TRUE(PumpUntilInputHandled());
  KillTimer(nullptr, guard);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(FormsMade, 1) << "F1 showed no help";
  EXPECT_FALSE(HelpLeftOpen) << "the Esc did not close the help";
  EXPECT_TRUE(Window->Visible()) << "the Esc ended the program";
  EXPECT_EQ(GetFocus(), NativeWindow(Window->Edit1));
}

TEST_F(LookupWindow, HourGlassIsTheSystemsCursorWhileTheResolverWorks) {
  RequireSandbox();
  TResolverObserver observer;
  HCURSOR during = nullptr, afterSetCursor = nullptr;
  observer.ByName = [&](const char* name) {
    during = GetCursor();
    // A window asked for its cursor now answers with the hourglass too.
    HWND edit = NativeWindow(Window->Edit1);
    SendMessageW(edit, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    afterSetCursor = GetCursor();
    return DefaultResolverCalls.GetHostByName(name);
  };
  Window->Edit1->SetText("trio.veskari.test");
  TapIn(Window->Edit1, VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "127.0.2.1"; }));
  const HCURSOR wait = LoadCursorW(nullptr, SystemResource(IDC_WAIT));
  EXPECT_EQ(during, wait);
  EXPECT_EQ(afterSetCursor, wait);
  EXPECT_NE(GetCursor(), wait) << "the hourglass stayed after the lookup";
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The X server's cursor: its size, hot spot, a digest of its picture and a
// theme's name ("-" for none).
struct TXCursor {
  int Width = 0, Height = 0, XHot = -1, YHot = -1;
  unsigned long Digest = 0;
  std::string Name;

  bool Known() const { return XHot >= 0; }
  bool LooksLike(const TXCursor& Other) const {
    return Known() && Width == Other.Width && Height == Other.Height && XHot == Other.XHot && YHot == Other.YHot &&
           Digest == Other.Digest && Name == Other.Name;
  }
};

std::ostream& operator<<(std::ostream& Out, const TXCursor& Cursor) {
  if (!Cursor.Known()) return Out << "(no answer)";
  return Out << Cursor.Name << " " << Cursor.Width << "x" << Cursor.Height << " hot " << Cursor.XHot << ","
             << Cursor.YHot << " digest " << Cursor.Digest;
}

// What the user sees now, asked of the X server by the host helper, which
// Wine starts as it starts a Windows program; it answers through a file.
TXCursor XServerCursor() {
  const std::string unixFile = "/tmp/veskari-x-cursor-" + std::to_string(GetCurrentProcessId());
  std::string windowsFile = "Z:" + unixFile;
  std::string helper = std::string("Z:") + X_CURSOR_HELPER;
  for (std::string* path : {&windowsFile, &helper})
    for (char& c : *path)
      if (c == '/') c = '\\';
  DeleteFileA(windowsFile.c_str());
  std::wstring command = WideOf(helper + " " + unixFile);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  TXCursor cursor;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return cursor;
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 100 && !cursor.Known(); ++i) {
    std::ifstream in(windowsFile);
    if (!(in >> cursor.Width >> cursor.Height >> cursor.XHot >> cursor.YHot >> cursor.Digest >> cursor.Name)) {
      cursor = {};
      Sleep(20);
    }
  }
  DeleteFileA(windowsFile.c_str());
  return cursor;
}

// Pumps until the X server shows what Wanted accepts; the last answer.
TXCursor PumpUntilXCursor(const std::function<bool(const TXCursor&)>& Wanted) {
  TXCursor cursor;
  PumpUntil([&] { return Wanted(cursor = XServerCursor()); });
  return cursor;
}

TEST_F(LookupWindow, HourGlassReachesTheXServerWhileTheResolverWorks) {
  RequireSandbox();
  TResolverObserver observer;
  // The pointer over the form's bare background, where the arrow shows.
  POINT point{238, 75};
  ClientToScreen(NativeWindow(Window), &point);
  SetCursorPos(point.x, point.y);
  const HCURSOR arrowCursor = LoadCursorW(nullptr, SystemResource(IDC_ARROW));
  ASSERT_TRUE(PumpUntil([&] { return GetCursor() == arrowCursor; })) << "no arrow over the background";
  TXCursor last;
  const TXCursor arrow = PumpUntilXCursor([&](const TXCursor& now) { return std::exchange(last, now).LooksLike(now); });
  ASSERT_TRUE(arrow.Known()) << "the helper gave no answer";

  // The system's hourglass as the X server shows it, set while the loop runs
  // freely; Wine makes its own X cursor of the system's, cut to the drawn part.
  SetCursor(LoadCursorW(nullptr, SystemResource(IDC_WAIT)));
  const TXCursor hourGlass =
      PumpUntilXCursor([&](const TXCursor& now) { return now.Known() && !now.LooksLike(arrow); });
  SetCursor(arrowCursor);
  ASSERT_FALSE(hourGlass.LooksLike(arrow)) << "the hourglass never reached the X server: " << hourGlass;
  ASSERT_TRUE(PumpUntilXCursor([&](const TXCursor& now) { return now.LooksLike(arrow); }).LooksLike(arrow));

  TXCursor during;
  observer.ByName = [&](const char* name) {
    // The loop is blocked here: only what went to the X server at once shows.
    during = XServerCursor();
    return DefaultResolverCalls.GetHostByName(name);
  };
  Window->Edit1->SetText("trio.veskari.test");
  TapIn(Window->Edit1, VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return Window->Edit2->Text() == "127.0.2.1"; }));
  EXPECT_TRUE(during.LooksLike(hourGlass)) << "the X server showed " << during << " while the resolver worked, not "
                                           << hourGlass << " (the arrow: " << arrow << ")";
  const TXCursor after = PumpUntilXCursor([&](const TXCursor& now) { return now.LooksLike(arrow); });
  EXPECT_TRUE(after.LooksLike(arrow)) << "the arrow is not back after the lookup: " << after;
}

}  // namespace
