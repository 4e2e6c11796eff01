// Tests that talk to the test DNS server need the sandbox that starts it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

inline void RequireSandbox() {
  ASSERT_NE(std::getenv("VESKARI_SANDBOX"), nullptr)
      << "run through scripts/sandbox: these tests need the test DNS server";
}
