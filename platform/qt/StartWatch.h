// The start's watch: a thread that bounds each step of the toolkit's start
// (Qt's own start, the first window's opening and drawing) within the time
// the display being started was given, and tells its owner, who gives the
// display up, when a step outlasts it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

using TStartClock = std::chrono::steady_clock;

// The longest the start waits for the window systems, all choices together:
// a server that takes the connection and never answers would keep it
// waiting for good.
inline constexpr auto StartAnswerTime = std::chrono::seconds(3);

// Watches the main thread wait for the display being started, step by step,
// within the time the choice was given: the display is given up when a step
// outlasts what is left of it. Made once, never destroyed: its thread may
// still wait when the program ends.
class TStartWatch {
public:
  static TStartWatch& Instance();
  // Called on the watch's thread with the cause when a step outlasts its time.
  using TTimeUp = void (*)(const std::string& Why);
  // The choice being started may wait Slice in all; its probe took Used.
  // Told before the first step begins.
  void Allow(TStartClock::duration Slice, TStartClock::duration Used, TTimeUp TimeUp);
  // A step begins whose waiting What names ("while ...").
  void Begin(std::string What);
  // The step goes on, waiting for something else.
  void Rename(std::string What);
  void End();
  // The choice's waiting so far, the step under way included.
  TStartClock::duration Waited();
  // When the choice's time is up.
  TStartClock::time_point Deadline();

private:
  TStartWatch() = default;
  void Run();
  std::mutex FLock;
  std::condition_variable FChanged;
  TStartClock::duration FSlice = StartAnswerTime;
  TStartClock::duration FUsed{};
  TStartClock::time_point FStepStart;
  std::string FWhat;
  TTimeUp FTimeUp = nullptr;
  bool FWatching = false;
  unsigned FStep = 0;
  bool FThread = false;
};
