// The wait word on Linux: the futex itself, no lock taken on either side.
#include "platform/core/WaitWord.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace WaitWord {

namespace {

// The kernel reads the atomic's one 32-bit value in place.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* Address(const std::atomic<std::uint32_t>& Word) {
  return const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(&Word));
}

}  // namespace

void Wait(const std::atomic<std::uint32_t>& Word, std::uint32_t Seen, std::chrono::microseconds Longest) {
  timespec timeout{};
  timeout.tv_sec = static_cast<time_t>(Longest.count() / 1000000);
  timeout.tv_nsec = static_cast<long>(Longest.count() % 1000000) * 1000;
  // A signal, or a change before the kernel looked, returns at once.
  syscall(SYS_futex, Address(Word), FUTEX_WAIT_PRIVATE, Seen, Longest.count() > 0 ? &timeout : nullptr, nullptr, 0);
}

void WakeAll(std::atomic<std::uint32_t>& Word) {
  syscall(SYS_futex, Address(Word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void Relax() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

}  // namespace WaitWord
