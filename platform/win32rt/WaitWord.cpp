// The wait word on Windows: Vista has no WaitOnAddress, so one lock and
// condition shared by every word; the core wakes only a word it knows has a
// sleeper, so the lock is taken only around a sleep.
#include "platform/core/WaitWord.h"

#include <condition_variable>
#include <mutex>

namespace WaitWord {

namespace {

std::mutex& Lock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

std::condition_variable& Changed() {
  static std::condition_variable* const changed = new std::condition_variable;
  return *changed;
}

}  // namespace

void Wait(const std::atomic<std::uint32_t>& Word, std::uint32_t Seen, std::chrono::microseconds Longest) {
  std::unique_lock<std::mutex> lock(Lock());
  // Looked at under the lock: a change after it is woken under the same lock.
  if (Word.load() != Seen) return;
  if (Longest.count() > 0) Changed().wait_for(lock, Longest);
  else Changed().wait(lock);
}

void WakeAll(std::atomic<std::uint32_t>& Word) {
  (void)Word;
  { const std::lock_guard<std::mutex> lock(Lock()); }
  Changed().notify_all();
}

void Relax() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

}  // namespace WaitWord
