/*
 * Passes changes of screen, colour scheme, starter state and minimising to the fake back end and
 * reports true for each. Drawn colours and the last show state come from the fake's window record,
 * so the control asked about must have its window.
 */
#include "platform/fake/Backend.h"
#include "tests/core/TestScreen.h"

bool SetTestScreen(const TRect& PrimaryMonitor, int PixelsPerInch) {
  FakeSetScreen(PrimaryMonitor, PixelsPerInch);
  return true;
}

bool ChangeTestScheme() {
  FakeChangeScheme();
  return true;
}

std::optional<TRgb> TestSchemeColor(TSystemColorRole Role) {
  return FakeSchemeColor(Role);
}

std::optional<TRgb> DrawnBackground(const TForm* Form) {
  return FakeWindowOf(Form)->DrawnColor;
}

std::optional<TRgb> DrawnText(const TForm* Form) {
  return FakeWindowOf(Form)->DrawnTextColor;
}

bool SetTestStarterShowState(TShowState State) {
  FakeSetStarterShowState(State);
  return true;
}

std::optional<TShowState> LastShowState(const TControl* Control) {
  return FakeWindowOf(Control)->ShownAs;
}

bool MinimizeByTheWindowManager(TForm* Form) {
  FakeMinimize(NativeHandleOf(Form));
  return true;
}
