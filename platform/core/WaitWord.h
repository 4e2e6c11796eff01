// A thread's sleep until another changes a word, as cheaply as the system
// makes it (a futex on Linux): what the blocking call's worker sleeps on
// between calls, and the waiting thread for a call that outlasts its look.
// Core-internal; implemented by the run-time routines (posix/, win32rt/).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace WaitWord {

// Sleeps while Word holds Seen, for at most Longest (zero: no limit). It may
// come back sooner, with Word unchanged: the caller looks again.
void Wait(const std::atomic<std::uint32_t>& Word, std::uint32_t Seen, std::chrono::microseconds Longest);
// Wakes every thread asleep on Word, which the caller has changed before.
void WakeAll(std::atomic<std::uint32_t>& Word);
// One look of a spin, easy on the processor (x86's pause).
void Relax();

}  // namespace WaitWord
