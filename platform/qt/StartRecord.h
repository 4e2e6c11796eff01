// The start's record, and what ends a start that failed: a display given up
// after its probe answered is left by running the program again on the next
// choice, the record handed on in the environment (TriedVariable); with none
// left, or once the start is over, the one line ends it.
#pragma once

#include "platform/qt/StartWatch.h"

#include <QByteArray>

#include <signal.h>

#include <string>
#include <vector>

// What an earlier run of the program in this process gave up, handed on
// when it ran the program again: the start's waiting time left, in
// microseconds, on the first line; then a line for each choice given up,
// the choice and, after a tab, why.
inline constexpr char TriedVariable[] = "VESKARI_START_TRIED";

struct TGivenUp {
  QByteArray Choice;
  std::string Why;
};

// The start as far as it has got. Set by the main thread before Qt starts;
// read by whichever thread gives the display up, the watch's maybe while the
// program ends, so it is never destroyed.
struct TStart {
  // The environment as the program got it, for running it again.
  std::vector<std::string> Environment;
  struct sigaction PreviousPipe {};
  TStartClock::duration WaitLeft = StartAnswerTime;  // when the choice being started began
  std::vector<std::string> Failures;  // all so far, in order, for the one line
  std::vector<TGivenUp> GivenUp;      // the choices among them
  QByteArray Choice;                  // the one being started
  std::string FailureLine;            // its line's part: "cannot open display ..."
  bool MoreChoices = false;           // another after it
  bool Watched = false;               // a display of its own, whose first window is watched
};
extern TStart& Start;

// The one line: each display tried and why, in order.
std::string AllFailures();
// The program run again, naming what has been given up; returns only when
// the system refuses.
void RunAgain(TStartClock::duration WaitLeft);
// What an earlier run gave up, taken out of the environment.
std::vector<TGivenUp> TakeGivenUp();
// The display being started failed after its probe answered, for Why.
[[noreturn]] void GiveUp(const std::string& Why);
// The one line Why ends the program, whatever is left to try.
[[noreturn]] void NoDisplay(const std::string& Why);
