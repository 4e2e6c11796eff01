#include "tests/core/TestScreen.h"

bool SetTestScreen(const TRect&, int) {
  return false;
}

bool SetTestStarterShowState(TShowState) {
  return false;
}

std::optional<TShowState> LastShowState(const TControl*) {
  return std::nullopt;
}
