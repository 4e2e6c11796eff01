// The one table of the characters and system keys of a Windows keyboard, for
// a back end whose system tells neither: it reports the key's code, its
// modifiers and the plain text the layout types, and the core makes the rest.
#include "platform/core/RawEvents.h"
#include "platform/core/Native.h"

namespace {

constexpr Word CodeF10 = 121;
constexpr Word CodeOpenBracket = 219;
constexpr Word CodeBackslash = 220;
constexpr Word CodeCloseBracket = 221;

// Windows takes Alt without Ctrl, and F10, for its window menu; Ctrl with Alt
// is AltGr's typing.
bool IsSystemKey(Word Code, TShiftState Shift) {
  if (Code == CodeF10) return true;
  if (Shift & ssCtrl) return false;
  return Code == vkMenu || (Shift & ssAlt) != 0;
}

// Control characters for Ctrl with a letter, Enter, Esc, Backspace, Tab and
// the brackets; the layout's ASCII text otherwise.
char KeyCharacter(Word Code, TShiftState Shift, char Typed) {
  const bool ctrl = (Shift & ssCtrl) != 0;
  switch (Code) {
    case vkReturn: return ctrl ? 10 : 13;
    case vkEscape: return 27;
    case vkBack: return ctrl ? 127 : 8;
    case vkTab: return ctrl ? 0 : 9;
    default: break;
  }
  if (ctrl && !(Shift & ssAlt)) {
    if (Code >= 'A' && Code <= 'Z') return static_cast<char>(Code - 'A' + 1);
    switch (Code) {
      case CodeOpenBracket: return 27;
      case CodeBackslash: return 28;
      case CodeCloseBracket: return 29;
      case vkSpace: return ' ';
      default: return 0;
    }
  }
  return Typed >= 32 && Typed < 127 ? Typed : 0;
}

}  // namespace

TRawKey KeyRecordOf(int Identity, Word Code, TShiftState Shift, bool Repeat, bool Release, char Typed) {
  const bool system = IsSystemKey(Code, Shift);
  // A system key's character is the system's (its window menu's), never a control's.
  const char character = Release || system ? 0 : KeyCharacter(Code, Shift, Typed);
  return {Identity, Code, Shift, Repeat, character, system};
}
