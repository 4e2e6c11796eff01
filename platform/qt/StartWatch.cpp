// The watch's thread, started with the first step and never ended: it waits
// for a step to begin, then until the step ends or the choice's time is up;
// the main thread, stuck inside Qt, cannot tell that a step has stalled.
#include "platform/qt/StartWatch.h"
#include "platform/qt/DisplayProbe.h"

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TStartWatch& TStartWatch::Instance() {
  static auto* const watch = new TStartWatch;
  return *watch;
}

void TStartWatch::Allow(Clock::duration Slice, Clock::duration Used, TTimeUp TimeUp) {
  const std::lock_guard<std::mutex> lock(FLock);
  FSlice = Slice;
  FUsed = Used;
  FTimeUp = TimeUp;
}

void TStartWatch::Begin(std::string What) {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FWhat = std::move(What);
    FStepStart = Clock::now();
    FWatching = true;
    ++FStep;
    if (!FThread) {
      FThread = true;
      std::thread([this] { Run(); }).detach();
    }
  }
  FChanged.notify_one();
}

void TStartWatch::Rename(std::string What) {
  const std::lock_guard<std::mutex> lock(FLock);
  FWhat = std::move(What);
}

void TStartWatch::End() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    if (!FWatching) return;
    FUsed += Clock::now() - FStepStart;
    FWatching = false;
  }
  FChanged.notify_one();
}

Clock::duration TStartWatch::Waited() {
  const std::lock_guard<std::mutex> lock(FLock);
  return FUsed + (FWatching ? Clock::now() - FStepStart : Clock::duration::zero());
}

Clock::time_point TStartWatch::Deadline() {
  const std::lock_guard<std::mutex> lock(FLock);
  return (FWatching ? FStepStart : Clock::now()) + (FSlice - FUsed);
}

void TStartWatch::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FChanged.wait(lock, [this] { return FWatching; });
    const unsigned step = FStep;
    const Clock::time_point deadline = FStepStart + (FSlice - FUsed);
    if (FChanged.wait_until(lock, deadline, [&] { return !FWatching || FStep != step; })) continue;
    const std::string why = NoAnswerWithin(FSlice) + " " + FWhat;
    const TTimeUp timeUp = FTimeUp;
    lock.unlock();
    timeUp(why);
  }
}
