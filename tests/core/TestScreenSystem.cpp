/*
 * Answers each screen hook with false or nullopt and changes nothing, which tells a row that the
 * system keeps its own screen, scheme and show states.
 */
#include "tests/core/TestScreen.h"

bool SetTestScreen(const TRect&, int) {
  return false;
}

bool ChangeTestScheme() {
  return false;
}

std::optional<TRgb> TestSchemeColor(TSystemColorRole) {
  return std::nullopt;
}

std::optional<TRgb> DrawnBackground(const TForm*) {
  return std::nullopt;
}

std::optional<TRgb> DrawnText(const TForm*) {
  return std::nullopt;
}

bool SetTestStarterShowState(TShowState) {
  return false;
}

std::optional<TShowState> LastShowState(const TControl*) {
  return std::nullopt;
}

bool MinimizeByTheWindowManager(TForm*) {
  return false;
}
