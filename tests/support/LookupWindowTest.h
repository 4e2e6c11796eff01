// A lookup window shown for each test, with lookups answered by the sandbox's
// DNS server; the window goes and the screen cursor is put back after it.
#pragma once

#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/support/Sandbox.h"

#include <QTest>

#include <gtest/gtest.h>

class TLookupWindowTest : public testing::Test {
protected:
  void SetUp() override {
    RequireSandbox();
    Window = new TfmDNScall(Application);
    Window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(NativeWidget(Window)));
  }
  void TearDown() override {
    delete Window;
    Window = nullptr;
    Screen->SetCursor(crDefault);
  }

  TfmDNScall* Window = nullptr;
};
