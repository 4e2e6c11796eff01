// The screen's cursor setting without windows to show it on: recorded only.
// Linked into the Windows tests until the Win32 back end provides the screen.
#include "platform/Forms.h"

TScreen* Screen = nullptr;

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
}
