// The key record the back end makes of the system's own key messages. Each
// case holds its modifiers down in the test thread's key state, builds the key
// message as the system posts it for a US keyboard, and lets TranslateMessage
// queue the character the system makes of it, as the message loop does.
#include "platform/win32/Backend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr WORD Extended = 0x100;

// The modifiers held down while the message is made and read, as the
// system's key state for the test thread: each generic key and its left one.
void HoldKeys(TShiftState Held) {
  BYTE state[256] = {};
  if (Held & ssShift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  if (Held & ssCtrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
  if (Held & ssAlt) state[VK_MENU] = state[VK_LMENU] = 0x80;
  ASSERT_TRUE(SetKeyboardState(state));
}

// A key message's data word as the system makes it: one press, the scan
// code, the extended bit, Alt held (the context bit), the key's state before
// (down for an auto-repeat and for a release) and the transition.
LPARAM KeyData(UINT Message, WORD Scan, bool Repeat, bool AltHeld) {
  const bool up = Message == WM_KEYUP || Message == WM_SYSKEYUP;
  DWORD data = 1 | static_cast<DWORD>(Scan & 0xFF) << 16;
  if (Scan & Extended) data |= 1u << 24;
  if (AltHeld) data |= 1u << 29;
  if (Repeat || up) data |= 1u << 30;
  if (up) data |= 1u << 31;
  return static_cast<LPARAM>(data);
}

class KeyRecord : public testing::Test {
protected:
  void SetUp() override {
    Window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    ASSERT_NE(Window, nullptr);
  }
  void TearDown() override {
    HoldKeys(0);
    Drain();
    DestroyWindow(Window);
  }
  // The message as the message loop gets it: TranslateMessage queues its character.
  TRawKey Read(UINT Message, WORD Code, WORD Scan, bool Repeat, bool AltHeld, MSG& Char) {
    const MSG key{Window, Message, Code, KeyData(Message, Scan, Repeat, AltHeld), GetTickCount(), {}};
    TranslateMessage(&key);
    return RawKeyOf(Window, Message, Code, key.lParam, Char);
  }
  // The character messages still queued for the window, in order.
  std::vector<MSG> Drain() {
    std::vector<MSG> left;
    MSG message;
    while (PeekMessageW(&message, Window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) left.push_back(message);
    return left;
  }
  HWND Window = nullptr;
};

struct TKeyCase {
  const char* Case;
  TShiftState Held;  // the modifiers held, which the record reports
  UINT Message;
  WORD Code;
  WORD Scan;  // with Extended for the extended keys
  bool Repeat;
  char Char;  // the character in the record, 0 for none
  bool System;
};

void PrintTo(const TKeyCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class KeyMessage : public KeyRecord, public testing::WithParamInterface<TKeyCase> {};

TEST_P(KeyMessage, GivesTheRecord) {
  const TKeyCase& row = GetParam();
  HoldKeys(row.Held);
  const bool altHeld = (row.Held & ssAlt) != 0;
  MSG character;
  const TRawKey key = Read(row.Message, row.Code, row.Scan, row.Repeat, altHeld, character);
  EXPECT_EQ(key.Identity, row.Scan) << "the scan code and the extended bit";
  EXPECT_EQ(key.Code, row.Code);
  EXPECT_EQ(key.Shift, row.Held);
  EXPECT_EQ(key.Repeat, row.Repeat);
  EXPECT_EQ(static_cast<int>(key.Char), static_cast<int>(row.Char));
  EXPECT_EQ(key.System, row.System);
  // A character in the record was taken out of the queue with its message,
  // for whoever the core's verdict names.
  if (row.Char) {
    EXPECT_EQ(character.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(character.wParam, static_cast<WPARAM>(static_cast<unsigned char>(row.Char)));
    EXPECT_EQ(character.hwnd, Window);
  } else {
    EXPECT_EQ(character.message, 0u);
  }
  for (const MSG& left : Drain()) EXPECT_NE(left.message, static_cast<UINT>(WM_CHAR)) << "a WM_CHAR stayed queued";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, KeyMessage,
    testing::Values(
        TKeyCase{"Enter", 0, WM_KEYDOWN, VK_RETURN, 0x1C, false, 13, false},
        TKeyCase{"CtrlEnter", ssCtrl, WM_KEYDOWN, VK_RETURN, 0x1C, false, 10, false},
        TKeyCase{"CtrlM", ssCtrl, WM_KEYDOWN, 'M', 0x32, false, 13, false},
        TKeyCase{"CtrlOpeningBracket", ssCtrl, WM_KEYDOWN, VK_OEM_4, 0x1A, false, 27, false},
        TKeyCase{"Esc", 0, WM_KEYDOWN, VK_ESCAPE, 0x01, false, 27, false},
        TKeyCase{"Backspace", 0, WM_KEYDOWN, VK_BACK, 0x0E, false, 8, false},
        // Windows gives 127 here; this Wine gives Backspace's own character.
        TKeyCase{"CtrlBackspaceUnderWine", ssCtrl, WM_KEYDOWN, VK_BACK, 0x0E, false, 8, false},
        TKeyCase{"Tab", 0, WM_KEYDOWN, VK_TAB, 0x0F, false, 9, false},
        TKeyCase{"ShiftTab", ssShift, WM_KEYDOWN, VK_TAB, 0x0F, false, 9, false},
        TKeyCase{"CtrlA", ssCtrl, WM_KEYDOWN, 'A', 0x1E, false, 1, false},
        TKeyCase{"LetterA", 0, WM_KEYDOWN, 'A', 0x1E, false, 'a', false},
        TKeyCase{"ShiftA", ssShift, WM_KEYDOWN, 'A', 0x1E, false, 'A', false},
        TKeyCase{"Space", 0, WM_KEYDOWN, VK_SPACE, 0x39, false, ' ', false},
        TKeyCase{"F1GivesNoCharacter", 0, WM_KEYDOWN, VK_F1, 0x3B, false, 0, false},
        TKeyCase{"AltXIsASystemKeyWithoutCharacter", ssAlt, WM_SYSKEYDOWN, 'X', 0x2D, false, 0, true},
        TKeyCase{"AltSpaceIsASystemKey", ssAlt, WM_SYSKEYDOWN, VK_SPACE, 0x39, false, 0, true},
        TKeyCase{"AltAloneIsASystemKey", ssAlt, WM_SYSKEYDOWN, VK_MENU, 0x38, false, 0, true},
        TKeyCase{"F10IsASystemKey", 0, WM_SYSKEYDOWN, VK_F10, 0x44, false, 0, true},
        TKeyCase{"F10ReleaseIsASystemKey", 0, WM_SYSKEYUP, VK_F10, 0x44, false, 0, true},
        TKeyCase{"RepeatedA", 0, WM_KEYDOWN, 'A', 0x1E, true, 'a', false},
        TKeyCase{"RepeatedEnter", 0, WM_KEYDOWN, VK_RETURN, 0x1C, true, 13, false},
        // A release has its previous-state bit set always: it is no auto-repeat.
        TKeyCase{"ReleaseOfA", 0, WM_KEYUP, 'A', 0x1E, false, 0, false},
        TKeyCase{"NumpadEnterIsExtended", 0, WM_KEYDOWN, VK_RETURN, Extended | 0x1C, false, 13, false},
        TKeyCase{"ArrowLeftIsExtended", 0, WM_KEYDOWN, VK_LEFT, Extended | 0x4B, false, 0, false},
        TKeyCase{"NumpadLeftIsNot", 0, WM_KEYDOWN, VK_LEFT, 0x4B, false, 0, false},
        TKeyCase{"RightCtrlIsExtended", ssCtrl, WM_KEYDOWN, VK_CONTROL, Extended | 0x1D, false, 0, false}),
    [](const auto& info) { return std::string(info.param.Case); });

TEST_F(KeyRecord, IdentityIsTheSameOnPressAndReleaseWhateverTheModifiers) {
  struct TPair {
    const char* Case;
    TShiftState HeldAtPress;
    UINT Press;
    TShiftState HeldAtRelease;
    UINT Release;
    WORD Code;
    WORD Scan;
  };
  const TPair pairs[] = {
      {"ShiftLetGoOfFirst", ssShift, WM_KEYDOWN, 0, WM_KEYUP, '1', 0x02},
      {"CtrlPressedMeanwhile", 0, WM_KEYDOWN, ssCtrl, WM_KEYUP, VK_RETURN, 0x1C},
      {"AltLetGoOfFirst", ssAlt, WM_SYSKEYDOWN, 0, WM_KEYUP, 'X', 0x2D},
      {"NumpadEnter", 0, WM_KEYDOWN, 0, WM_KEYUP, VK_RETURN, Extended | 0x1C},
  };
  for (const TPair& pair : pairs) {
    SCOPED_TRACE(pair.Case);
    MSG character;
    HoldKeys(pair.HeldAtPress);
    const TRawKey press = Read(pair.Press, pair.Code, pair.Scan, false, pair.Press == WM_SYSKEYDOWN, character);
    HoldKeys(pair.HeldAtRelease);
    const TRawKey release = Read(pair.Release, pair.Code, pair.Scan, false, false, character);
    EXPECT_EQ(press.Identity, release.Identity);
    EXPECT_EQ(press.Code, release.Code);
    EXPECT_FALSE(release.Repeat);
    EXPECT_EQ(release.Char, 0);
    Drain();
  }
  // A main Enter and the numpad's are two keys.
  MSG character;
  HoldKeys(0);
  const TRawKey main = Read(WM_KEYDOWN, VK_RETURN, 0x1C, false, false, character);
  const TRawKey numpad = Read(WM_KEYDOWN, VK_RETURN, Extended | 0x1C, false, false, character);
  EXPECT_NE(main.Identity, numpad.Identity);
}

TEST_F(KeyRecord, CharactersNotMadeOfTheKeyOrNotAsciiStayQueuedForTheControl) {
  struct TStray {
    const char* Case;
    WPARAM Char;
    bool WithTheKeysData;  // as TranslateMessage would post it for the key, else as a stray post
  };
  const TStray strays[] = {
      {"PostedBeforeTheKey", 'z', false},
      {"NotAscii", 0x0439, true},  // a Russian layout's letter for the key
      {"Nul", 0, true},
  };
  for (const TStray& stray : strays) {
    SCOPED_TRACE(stray.Case);
    HoldKeys(0);
    // F1 makes no character of its own: only the posted one is queued.
    const LPARAM keyData = KeyData(WM_KEYDOWN, 0x3B, false, false);
    PostMessageW(Window, WM_CHAR, stray.Char, stray.WithTheKeysData ? keyData : 0);
    MSG character;
    const TRawKey key = RawKeyOf(Window, WM_KEYDOWN, VK_F1, keyData, character);
    EXPECT_EQ(key.Char, 0);
    EXPECT_EQ(character.message, 0u);
    const std::vector<MSG> left = Drain();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(left[0].wParam, stray.Char);
  }
}

TEST_F(KeyRecord, SystemKeysCharacterStaysForTheSystem) {
  HoldKeys(ssAlt);
  MSG character;
  const TRawKey key = Read(WM_SYSKEYDOWN, 'X', 0x2D, false, true, character);
  EXPECT_EQ(key.Char, 0);
  // Alt+X's WM_SYSCHAR is the system's, for the window's menu keys.
  const std::vector<MSG> left = Drain();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].message, static_cast<UINT>(WM_SYSCHAR));
  EXPECT_EQ(left[0].wParam, static_cast<WPARAM>('x'));
}

}  // namespace
