/*
 * Refuses every request, since the system's own screen stays in use.
 */
#include "tests/core/TestScreen.h"

bool SetTestScreen(const TRect&, int) {
  return false;
}
