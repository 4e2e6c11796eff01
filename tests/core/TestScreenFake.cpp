/*
 * Hands the row's monitor and resolution to the fake back end.
 */
#include "platform/fake/Backend.h"
#include "tests/core/TestScreen.h"

bool SetTestScreen(const TRect& PrimaryMonitor, int PixelsPerInch) {
  FakeSetScreen(PrimaryMonitor, PixelsPerInch);
  return true;
}
