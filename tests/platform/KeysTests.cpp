// Qt's key events as the core's key record: a table of X11 key events (key
// code, modifiers, text) and the record each must give, with the character
// a Windows keyboard gives for the same key, for keys where a US keyboard has
// them and keys that lie elsewhere.
#include "platform/qt/Backend.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

struct TCase {
  const char* Case;
  QEvent::Type Type;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  quint32 ScanCode;  // X11 key code
  const char* Text;
  bool AutoRepeat;
  TRawKey Expected;
};

constexpr auto Press = QEvent::KeyPress;
constexpr auto Release = QEvent::KeyRelease;
const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

TEST(QtKeyRecord, FromQtKeyEvents) {
  const TCase cases[] = {
      {"enter", Press, Qt::Key_Return, None, 36, "\r", false, {-36, vkReturn, 0, false, 13, false}},
      {"ctrl_enter_gives_line_feed", Press, Qt::Key_Return, Ctrl, 36, "\r", false,
       {-36, vkReturn, ssCtrl, false, 10, false}},
      {"shift_enter", Press, Qt::Key_Return, Shift, 36, "\r", false, {-36, vkReturn, ssShift, false, 13, false}},
      {"alt_enter_is_a_system_key_without_character", Press, Qt::Key_Return, Alt, 36, "\r", false,
       {-36, vkReturn, ssAlt, false, 0, true}},
      {"keypad_enter", Press, Qt::Key_Enter, Qt::KeypadModifier, 104, "\r", false,
       {-104, vkReturn, 0, false, 13, false}},
      {"ctrl_m_gives_carriage_return", Press, Qt::Key_M, Ctrl, 58, "\r", false, {-58, 'M', ssCtrl, false, 13, false}},
      {"ctrl_bracket_gives_escape", Press, Qt::Key_BracketLeft, Ctrl, 34, "\x1b", false,
       {-34, 219, ssCtrl, false, 27, false}},
      {"escape", Press, Qt::Key_Escape, None, 9, "\x1b", false, {-9, vkEscape, 0, false, 27, false}},
      {"backspace", Press, Qt::Key_Backspace, None, 22, "\b", false, {-22, vkBack, 0, false, 8, false}},
      {"ctrl_backspace_gives_delete", Press, Qt::Key_Backspace, Ctrl, 22, "", false,
       {-22, vkBack, ssCtrl, false, 127, false}},
      {"tab", Press, Qt::Key_Tab, None, 23, "\t", false, {-23, vkTab, 0, false, 9, false}},
      {"shift_tab", Press, Qt::Key_Backtab, Shift, 23, "", false, {-23, vkTab, ssShift, false, 9, false}},
      {"ctrl_a_gives_1", Press, Qt::Key_A, Ctrl, 38, "\x01", false, {-38, 'A', ssCtrl, false, 1, false}},
      {"ctrl_shift_z_gives_26", Press, Qt::Key_Z, Ctrl | Shift, 52, "\x1a", false,
       {-52, 'Z', ssCtrl | ssShift, false, 26, false}},
      {"letter", Press, Qt::Key_A, None, 38, "a", false, {-38, 'A', 0, false, 'a', false}},
      {"shift_1_keeps_the_code_of_1", Press, Qt::Key_Exclam, Shift, 10, "!", false,
       {-10, '1', ssShift, false, '!', false}},
      {"cyrillic_letter_has_the_code_of_its_place_and_no_ascii_character", Press, 0x6c6, None, 38, "ф", false,
       {-38, 'A', 0, false, 0, false}},
      {"altgr_character", Press, Qt::Key_At, Ctrl | Alt, 24, "@", false, {-24, 'Q', ssCtrl | ssAlt, false, '@', false}},
      {"f1_has_no_character", Press, Qt::Key_F1, None, 67, "", false, {-67, vkF1, 0, false, 0, false}},
      {"f10_is_a_system_key", Press, Qt::Key_F10, None, 76, "", false, {-76, 121, 0, false, 0, true}},
      {"alt_letter_is_a_system_key", Press, Qt::Key_X, Alt, 53, "x", false, {-53, 'X', ssAlt, false, 0, true}},
      // As on Windows, Alt counts as held while it goes down and no longer as it comes up.
      {"alt_itself_is_a_system_key", Press, Qt::Key_Alt, None, 64, "", false, {-64, vkMenu, ssAlt, false, 0, true}},
      {"alt_let_go_of", Release, Qt::Key_Alt, Alt, 64, "", false, {-64, vkMenu, 0, false, 0, true}},
      {"auto_repeated_press", Press, Qt::Key_Return, None, 36, "\r", true, {-36, vkReturn, 0, true, 13, false}},
      {"auto_repeat_release", Release, Qt::Key_Return, None, 36, "\r", true, {-36, vkReturn, 0, true, 0, false}},
      {"release_gives_no_character", Release, Qt::Key_A, None, 38, "a", false, {-38, 'A', 0, false, 0, false}},
      {"synthesised_without_scan_code", Press, Qt::Key_Escape, None, 0, "\x1b", false,
       {Qt::Key_Escape, vkEscape, 0, false, 27, false}},
      // Keys that give no character, and Space, go by their symbol wherever
      // the key lies: remapped (xmodmap), another layout, a virtual keyboard's
      // keymap (wtype gives its keys whatever places are free).
      {"return_on_the_caps_lock_place", Press, Qt::Key_Return, None, 66, "\r", false,
       {-66, vkReturn, 0, false, 13, false}},
      {"return_on_a_letters_place", Press, Qt::Key_Return, None, 38, "\r", false,
       {-38, vkReturn, 0, false, 13, false}},
      {"return_on_a_digits_place_let_go_of", Release, Qt::Key_Return, None, 10, "\r", false,
       {-10, vkReturn, 0, false, 0, false}},
      {"keypad_enter_on_a_letters_place", Press, Qt::Key_Enter, Qt::KeypadModifier, 58, "\r", false,
       {-58, vkReturn, 0, false, 13, false}},
      {"ctrl_return_on_a_letters_place_gives_line_feed", Press, Qt::Key_Return, Ctrl, 38, "\r", false,
       {-38, vkReturn, ssCtrl, false, 10, false}},
      {"escape_on_the_grave_place", Press, Qt::Key_Escape, None, 49, "\x1b", false,
       {-49, vkEscape, 0, false, 27, false}},
      {"escape_on_a_letters_place", Press, Qt::Key_Escape, None, 39, "\x1b", false,
       {-39, vkEscape, 0, false, 27, false}},
      {"f1_on_a_digits_place", Press, Qt::Key_F1, None, 10, "", false, {-10, vkF1, 0, false, 0, false}},
      {"f1_on_the_caps_lock_place", Press, Qt::Key_F1, None, 66, "", false, {-66, vkF1, 0, false, 0, false}},
      {"tab_on_a_letters_place", Press, Qt::Key_Tab, None, 24, "\t", false, {-24, vkTab, 0, false, 9, false}},
      {"shift_tab_on_a_letters_place", Press, Qt::Key_Backtab, Shift, 24, "", false,
       {-24, vkTab, ssShift, false, 9, false}},
      {"space_on_the_semicolon_place", Press, Qt::Key_Space, None, 47, " ", false,
       {-47, vkSpace, 0, false, ' ', false}},
      {"backspace_on_a_brackets_place", Press, Qt::Key_Backspace, None, 34, "\b", false,
       {-34, vkBack, 0, false, 8, false}},
      {"left_arrow_on_a_letters_place", Press, Qt::Key_Left, None, 40, "", false, {-40, 37, 0, false, 0, false}},
      {"shift_on_a_digits_place", Press, Qt::Key_Shift, None, 11, "", false, {-11, vkShift, ssShift, false, 0, false}},
      // A Latin letter goes by its symbol, as under a Latin layout on Windows
      // (AZERTY's A lies on the Q place, QWERTZ's Z on the Y place).
      {"azerty_a_on_the_q_place", Press, Qt::Key_A, None, 24, "a", false, {-24, 'A', 0, false, 'a', false}},
      {"qwertz_ctrl_z_on_the_y_place_gives_26", Press, Qt::Key_Z, Ctrl, 29, "\x1a", false,
       {-29, 'Z', ssCtrl, false, 26, false}},
      {"letter_on_a_place_without_a_character", Press, Qt::Key_A, None, 66, "a", false,
       {-66, 'A', 0, false, 'a', false}},
      // Other characters keep the code of their place: AZERTY's digit row gives the digits' codes.
      {"azerty_ampersand_on_the_1_place", Press, Qt::Key_Ampersand, None, 10, "&", false,
       {-10, '1', 0, false, '&', false}},
      {"digit_on_a_place_without_a_character", Press, Qt::Key_5, None, 66, "5", false,
       {-66, '5', 0, false, '5', false}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const QKeyEvent event(row.Type, row.Key, row.Modifiers, row.ScanCode, 0, 0, QString::fromUtf8(row.Text),
                          row.AutoRepeat);
    const TRawKey key = RawKeyOf(&event);
    EXPECT_EQ(key.Identity, row.Expected.Identity);
    EXPECT_EQ(key.Code, row.Expected.Code);
    EXPECT_EQ(key.Shift, row.Expected.Shift);
    EXPECT_EQ(key.Repeat, row.Expected.Repeat);
    EXPECT_EQ(static_cast<int>(key.Char), static_cast<int>(row.Expected.Char));
    EXPECT_EQ(key.System, row.Expected.System);
  }
}

}  // namespace
