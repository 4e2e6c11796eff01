// Questions put to the X server over a connection of the test's own, apart
// from the program's (Xlib's names clash with the platform's, so kept apart).
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The cursor the X server shows now, as XFixes gives it.
struct TShownCursor {
  bool Known = false;  // false: the server could not be asked
  unsigned long Serial = 0;
  std::string Name;  // a themed cursor's name; "" for one without
  int Width = 0, Height = 0, XHot = 0, YHot = 0;
  std::vector<unsigned long> Pixels;  // ARGB, row by row

  // The same picture with the same hot spot, whatever cursor object shows it.
  bool LooksLike(const TShownCursor& Other) const {
    return Known && Other.Known && Name == Other.Name && Width == Other.Width && Height == Other.Height &&
           XHot == Other.XHot && YHot == Other.YHot && Pixels == Other.Pixels;
  }
};

TShownCursor ShownCursor();
bool WarpPointerTo(int x, int y);

// Sends the window manager's _NET_WM_PING to Window (an X window id); true
// when its reply reaches the root window within Timeout.
bool AnswersPing(unsigned long Window, std::chrono::milliseconds Timeout);
// The screen's pixels in the rectangle as shown now, row by row.
std::vector<unsigned long> ScreenPixels(int X, int Y, int Width, int Height);
// Maps a window of one colour over the rectangle, above all others, until the
// screen shows it there, then takes it away; false when it never showed
// within Timeout.
bool CoverAndUncover(int X, int Y, int Width, int Height, std::chrono::milliseconds Timeout);
