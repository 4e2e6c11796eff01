// The Windows part of the module run (tests/both/ModuleOrderTests.cpp), with
// the system's own socket library: its start-up watched through the linker,
// and nothing shuts the library down at the end, so the one start-up is still
// outstanding after the modules stop.
#include "tests/support/ModuleState.h"
#include "tools/Home.h"
#include "tools/TEVTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The start-ups still outstanding once the modules stopped, as WSACleanup
// tells them: it succeeds once for each, then fails with this error.
int OutstandingAfterStop = 0;
int ErrorAfterTheLastCleanup = 0;

// Windows' own: the socket library stays started after the modules stop.
TEST(ModuleOrder, ShutdownReleasesWhatStartUpMadeButTheSocketLibrary) {
  EXPECT_EQ(OutstandingAfterStop, 1) << "the socket library was shut down (WSACleanup) or started more than once";
  EXPECT_EQ(ErrorAfterTheLastCleanup, WSANOTINITIALISED);
}

}  // namespace

std::vector<std::string> BeforeTheStart() {
  return {};
}

void AfterTheStop() {
  // Counted only now: each successful WSACleanup ends one outstanding start-up.
  while (OutstandingAfterStop < 100 && WSACleanup() == 0) ++OutstandingAfterStop;
  ErrorAfterTheLastCleanup = WSAGetLastError();
}

// The platform's WSAStartup calls wsock32's through the import's pointer; the
// link (--wrap of that pointer's symbol) makes it ours, which calls the
// system's through the real pointer. The record is the system's own.
using TSocketStartup = int(__stdcall*)(Word, void*);
extern "C" TSocketStartup SystemSocketStartup __asm__("___real__imp__WSAStartup@8");

namespace {

int __stdcall WatchedSocketStartup(Word Version, void* Data) {
  const bool homeExisted = Home != nullptr;
  const int result = SystemSocketStartup(Version, Data);
  SocketStartups.push_back({Version, homeExisted, result});
  return result;
}

}  // namespace

extern "C" TSocketStartup WatchedSocketStartupPointer __asm__("___wrap__imp__WSAStartup@8");
TSocketStartup WatchedSocketStartupPointer = WatchedSocketStartup;
