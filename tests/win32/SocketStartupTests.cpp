// A lookup when the socket library is not started finds nothing, and the
// library starts again as the tool module starts it.
#include "platform/Forms.h"
#include "tests/support/Sandbox.h"
#include "tools/HostResolution.h"

#include <gtest/gtest.h>

namespace {

TEST(SocketStartup, ForwardLookupsFindNothingUntilTheLibraryIsStarted) {
  RequireSandbox();
  // The test's main started the library once, as the tool module does.
  ASSERT_EQ(WSACleanup(), 0);
  EXPECT_EQ(HostToAddress("trio.veskari.test"), "");
  EXPECT_EQ(HostToAddress("localhost"), "");
  EXPECT_EQ(Screen->Cursor(), crDefault);
  WSADATA data{};
  ASSERT_EQ(WSAStartup(0x0101, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0101);
  EXPECT_EQ(HostToAddress("trio.veskari.test"), "127.0.2.1");
}

}  // namespace
