// A Win32 key message as the core's key record: the physical key from its
// scan code and extended bit, the virtual-key code, the shift state the
// message came with, auto-repeat, the character TranslateMessage made of the
// key, and whether the system sent it as a system key.
#include "platform/win32/Backend.h"

// The platform's key codes are the system's virtual keys, so a key passes as it is.
static_assert(vkBack == VK_BACK && vkTab == VK_TAB && vkReturn == VK_RETURN && vkShift == VK_SHIFT &&
              vkControl == VK_CONTROL && vkMenu == VK_MENU && vkEscape == VK_ESCAPE && vkSpace == VK_SPACE &&
              vkF1 == VK_F1);

namespace {

// The scan code and the extended-key bit name the physical key; a message
// made without them falls back to the virtual key.
int KeyIdentity(WPARAM WParam, LPARAM LParam) {
  const int scan = static_cast<int>((static_cast<DWORD>(LParam) >> 16) & 0x1FF);
  return scan ? scan : 0x10000 | static_cast<int>(WParam & 0xFFFF);
}

// The modifiers as they were when the message was sent, not as they are now.
TShiftState ShiftState() {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

// The WM_CHAR that TranslateMessage posted for a WM_KEYDOWN to Window: it
// carries the key's scan code and extended bit. Only an ASCII one is taken;
// any other stays in the queue and reaches the control as the system sends it.
bool TakeChar(HWND Window, LPARAM KeyData, MSG& Char) {
  constexpr DWORD KeyBits = 0x01FF0000;
  if (!PeekMessageW(&Char, Window, WM_CHAR, WM_CHAR, PM_NOREMOVE | PM_NOYIELD)) return false;
  if (Char.hwnd != Window) return false;
  if ((static_cast<DWORD>(Char.lParam) & KeyBits) != (static_cast<DWORD>(KeyData) & KeyBits)) return false;
  if (Char.wParam == 0 || Char.wParam > 127) return false;
  return PeekMessageW(&Char, Window, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD) != FALSE;
}

}  // namespace

void TakeKeyChar(HWND Window, UINT Message, LPARAM LParam, MSG& Char) {
  // A system key's character comes as WM_SYSCHAR, which stays the system's.
  if (Message != WM_KEYDOWN || !TakeChar(Window, LParam, Char)) Char = MSG{};
}

TRawKey RawKeyOf(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, MSG& Char, bool CharTaken) {
  if (!CharTaken) TakeKeyChar(Window, Message, LParam, Char);
  const bool down = Message == WM_KEYDOWN || Message == WM_SYSKEYDOWN;
  // Bit 30 is the key's state before the message: down already at a press means auto-repeat.
  const bool repeat = down && (static_cast<DWORD>(LParam) & (1u << 30)) != 0;
  const bool system = Message == WM_SYSKEYDOWN || Message == WM_SYSKEYUP;
  return {KeyIdentity(WParam, LParam), static_cast<Word>(WParam), ShiftState(), repeat,
          static_cast<char>(Char.message ? Char.wParam : 0), system};
}
