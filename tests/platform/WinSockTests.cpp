#include "platform/WinSock.h"

#include <gtest/gtest.h>

namespace {

TEST(WinSock, StartupGrantsAtMostVersionOneOne) {
  struct TCase {
    const char* Case;
    Word Requested;
    int Result;
    Word Granted;
  };
  const TCase cases[] = {
      {"one_one", 0x0101, 0, 0x0101},
      {"two_two_gets_one_one", 0x0202, 0, 0x0101},
      {"one_zero", 0x0001, 0, 0x0001},
      {"zero_is_refused", 0x0000, 10092, 0},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    WSADATA data;
    EXPECT_EQ(WSAStartup(row.Requested, &data), row.Result);
    EXPECT_EQ(data.wVersion, row.Granted);
    EXPECT_EQ(data.wHighVersion, 0x0101);
  }
}

// The lookups need no start-up here, but the clean-ups keep Windows' count: each
// ends one start-up granted, and one more fails as with none outstanding.
TEST(WinSock, EachCleanupEndsOneGrantedStartup) {
  for (int outstanding = 0; outstanding < 100 && WSACleanup() == 0; ++outstanding) {
  }
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  ASSERT_EQ(WSAStartup(0, &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

}  // namespace
