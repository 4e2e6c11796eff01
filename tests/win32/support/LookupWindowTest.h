// A lookup window shown and active for each test; the window goes and the
// screen cursor is put back after it.
#pragma once

#include "app/DnsCall.h"
#include "tests/win32/support/GuiInput.h"

#include <gtest/gtest.h>

class TLookupWindowTest : public testing::Test {
protected:
  void SetUp() override {
    Window = new TfmDNScall(Application);
    ASSERT_TRUE(ShownAndActive(Window));
  }
  void TearDown() override {
    delete Window;
    Window = nullptr;
    Screen->SetCursor(crDefault);
    Pump();
  }

  TfmDNScall* Window = nullptr;
};
