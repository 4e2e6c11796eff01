// What the module tests of both systems look at between the program's steps:
// the modules' own state, read the same way on each, and what each step must
// leave, one row a step for both systems; and what each system's part of the
// run (tests/modules/ModuleOrderLinux.cpp, tests/win32/ModuleOrderWin32.cpp)
// gives the shared one (tests/both/ModuleOrderTests.cpp).
#pragma once

#include <gtest/gtest.h>

#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "tools/Home.h"
#include "tools/TEVTools.h"

#include <string>
#include <vector>

struct TSeen {
  bool KeepStandardCaptions = false;
  bool HomeExists = false;
  bool ApplicationExists = false;
  bool AddressFormsHeld = false;
  Word SocketVersion = 0;
};

inline TSeen Look() {
  return {KeepStandardCaptions, Home != nullptr, Application != nullptr, !MaleAddressForms[0].empty(),
          WinSockData.wVersion};
}

// The program's steps, as each system's module test runs them in its main:
// the modules started, the window made and destroyed, the modules stopped.
enum class TStep { BeforeStart, AfterStart, AtWindowDestroy, AfterStop };
inline TSeen SeenAt[4];
inline TSeen& Seen(TStep Step) {
  return SeenAt[static_cast<int>(Step)];
}

// What a step must leave: each field yes, no or not judged there (Any);
// the socket version granted, or -1 where it is not judged.
enum TJudged : signed char { No = 0, Yes = 1, Any = -1 };
struct TExpectedState {
  TJudged KeepStandardCaptions;
  TJudged HomeExists;
  TJudged ApplicationExists;
  TJudged AddressFormsHeld;
  int SocketVersion;
};

struct TModuleStepRow {
  const char* Case;
  TStep Step;
  TExpectedState Expected;
};

// Columns: standard captions kept, Home, Application, address forms held, socket version.
inline const TModuleStepRow ModuleStepRows[] = {
    {"nothing_runs_before_start_up", TStep::BeforeStart, {Yes, No, No, Any, 0}},
    // The dialogs take their own captions; the sockets are granted the 1.1 asked for.
    {"start_up_runs_every_module", TStep::AfterStart, {No, Yes, Yes, Yes, 0x0101}},
    {"windows_go_before_any_module_stops", TStep::AtWindowDestroy, {Any, Yes, Yes, Yes, -1}},
    {"shutdown_releases_what_start_up_made", TStep::AfterStop, {Any, No, No, No, -1}},
};

inline void ExpectJudged(const char* What, bool Seen, TJudged Expected) {
  if (Expected != Any) {
    EXPECT_EQ(Seen, Expected == Yes) << What;
  }
}

inline void ExpectState(const TSeen& Seen, const TExpectedState& Expected) {
  ExpectJudged("standard captions kept", Seen.KeepStandardCaptions, Expected.KeepStandardCaptions);
  ExpectJudged("Home made", Seen.HomeExists, Expected.HomeExists);
  ExpectJudged("Application made", Seen.ApplicationExists, Expected.ApplicationExists);
  ExpectJudged("address forms held", Seen.AddressFormsHeld, Expected.AddressFormsHeld);
  if (Expected.SocketVersion >= 0) {
    EXPECT_EQ(Seen.SocketVersion, Expected.SocketVersion) << "socket version granted";
  }
}

// The socket start-up as each system's watch on it saw it: the version asked
// for, whether Home existed then, and the answer.
struct TStartupCall {
  Word Version;
  bool HomeExisted;
  int Result;
};
inline std::vector<TStartupCall> SocketStartups;
// The snapshot's words once the modules started.
inline std::vector<std::string> ParamsAfterStart;

// Each system's own part of the run: what it sets up before the start, and
// the words it adds to the command line; what it reads once the modules stopped.
std::vector<std::string> BeforeTheStart();
void AfterTheStop();
