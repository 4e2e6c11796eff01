#include "platform/fake/Backend.h"
#include "tests/core/TestScreen.h"

bool SetTestScreen(const TRect& PrimaryMonitor, int PixelsPerInch) {
  FakeSetScreen(PrimaryMonitor, PixelsPerInch);
  return true;
}

bool SetTestStarterShowState(TShowState State) {
  FakeSetStarterShowState(State);
  return true;
}

std::optional<TShowState> LastShowState(const TControl* Control) {
  return FakeWindowOf(Control)->ShownAs;
}
