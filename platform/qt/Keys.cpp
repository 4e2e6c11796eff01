#include "platform/qt/Backend.h"

#include <QKeyEvent>

#include <string>

Word VirtualKeyOf(int QtKey) {
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return static_cast<Word>('A' + (QtKey - Qt::Key_A));
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return static_cast<Word>('0' + (QtKey - Qt::Key_0));
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<Word>(vkF1 + (QtKey - Qt::Key_F1));
  switch (QtKey) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: return vkControl;
    case Qt::Key_Alt: return vkMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
  }
}

namespace {

// Evdev key numbers of the keys whose symbol depends on Shift and the layout,
// with the code each has on a US keyboard. X11 key codes are these plus 8.
constexpr struct {
  unsigned First;
  const char* Codes;
} PlaceRows[] = {
    {2, "1234567890\xBD\xBB"},        // 1 ... 0, minus, equals
    {16, "QWERTYUIOP\xDB\xDD"},       // Q ... P, brackets
    {30, "ASDFGHJKL\xBA\xDE\xC0"},   // A ... L, semicolon, apostrophe, grave
    {43, "\xDCZXCVBNM\xBC\xBE\xBF"},  // backslash, Z ... M, comma, period, slash
};

Word VirtualKeyOfPlace(quint32 ScanCode) {
  if (ScanCode < 8) return 0;
  const unsigned code = ScanCode - 8;
  for (const auto& row : PlaceRows) {
    const std::size_t length = std::char_traits<char>::length(row.Codes);
    if (code >= row.First && code < row.First + length)
      return static_cast<unsigned char>(row.Codes[code - row.First]);
  }
  return 0;
}

// A key that gives no character (Enter, Esc, F1, Tab, the arrows, the
// modifiers, ...) and Space are known by their symbol wherever the key lies:
// remapped, under another layout, or on a virtual keyboard's keymap. So is a
// Latin letter, as a Windows keyboard gives the letter's code under any Latin
// layout. Other characters (digits, punctuation, letters of other scripts)
// take the code of their place on a US keyboard, so Shift does not change it
// and a Cyrillic layout keeps the Latin codes, as on Windows; a character on
// a place without one of its own is known by its symbol again.
Word VirtualKeyOf(const QKeyEvent* Event) {
  const int key = Event->key();
  const bool character = key < Qt::Key_Escape && key != Qt::Key_Space;
  const bool latinLetter = key >= Qt::Key_A && key <= Qt::Key_Z;
  if (character && !latinLetter)
    if (const Word byPlace = VirtualKeyOfPlace(Event->nativeScanCode())) return byPlace;
  return ::VirtualKeyOf(key);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers) {
  TShiftState shift = 0;
  if (Modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (Modifiers & Qt::AltModifier) shift |= ssAlt;
  if (Modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

// The same physical key on press and release, whatever the modifiers made of it.
int KeyIdentity(const QKeyEvent* Event) {
  return Event->nativeScanCode() ? -static_cast<int>(Event->nativeScanCode()) : Event->key();
}

// The one ASCII character the layout types for the key, if that is what it types.
char TypedCharacter(const QKeyEvent* Event) {
  const QString text = Event->text();
  if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127)
    return static_cast<char>(text[0].unicode());
  return 0;
}

}  // namespace

TRawKey RawKeyOf(const QKeyEvent* Event) {
  // Qt tells no Windows character and no system key: the core's table makes them.
  return KeyRecordOf(KeyIdentity(Event), VirtualKeyOf(Event), ShiftStateOf(Event->modifiers()), Event->isAutoRepeat(),
                     Event->type() == QEvent::KeyRelease, TypedCharacter(Event));
}
