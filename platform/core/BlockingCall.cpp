#include "platform/core/BlockingCall.h"

#include "platform/Forms.h"
#include "platform/core/DeferredEvents.h"
#include "platform/core/Native.h"
#include "platform/core/WaitWord.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>
#include <utility>

namespace {

std::atomic<std::thread::id> UserInterfaceThread{};

// A call that answers within this time is waited for without the loop: most
// lookups (the hosts file, a resolver nearby) end well inside it, and so long
// a pause shows nowhere; a longer one is waited for with the windows alive.
constexpr std::chrono::microseconds QuietWait{500};
// The first part of it, looked at without giving the processor away: a
// lookup through the hosts file ends inside it, and a sleep and its wake-up
// would cost it more than the look. After it the thread sleeps until the
// worker wakes it, so a busy processor goes to the worker, not to a spin.
constexpr std::chrono::microseconds EagerWait{50};
// How long the worker looks for a call before it sleeps, once woken for one
// to come and once it has run one: the call a busy cursor announces comes
// after that cursor's change, and a user's next lookup after the cursor's
// restoring, both well inside it.
constexpr std::chrono::microseconds WorkerLook{50};
// Looks between two readings of the clock, which costs more than a look.
constexpr unsigned LooksPerClock = 64;

using TClock = std::chrono::steady_clock;

// The one worker thread, made at the first blocking call (or the first one
// announced) and kept for the next: a thread made for each call would cost
// more than many a lookup. It is never joined: a program that ends while the
// resolver holds a call (its display lost, say) ends at once, and the system
// takes the thread with it.
class TWorker {
public:
  // Wakes the worker, making it first; false when no thread is to be had.
  bool Wake() {
    if (!FStarted.load(std::memory_order_acquire)) {
      try {
        FThread = std::thread([this] { Run(); });
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception&) {
        // The system's refusal: a std::system_error, or where the program
        // defines the library's helpers (platform/win32rt/LibraryErrors.cpp)
        // their std::exception with the same message.
        return false;
      }
      FStarted.store(true, std::memory_order_release);
    }
    Signal();
    return true;
  }

  // Runs Call on the worker; Done() is set once it has returned, and what it
  // threw is in TakeFailure(). False when no thread is to be had.
  bool Start(const TCallRef& Call) {
    if (!FStarted.load(std::memory_order_acquire) && !Wake()) return false;
    FDone.store(false, std::memory_order_relaxed);
    FCall.store(&Call);
    Signal();
    return true;
  }

  const std::atomic<bool>& Done() const { return FDone; }

  std::exception_ptr TakeFailure() { return std::exchange(FFailure, nullptr); }

  // Whether Done came within the quiet wait: looked at for the eager part,
  // then slept for until the worker's end wakes this thread.
  bool DoneSoon(const std::atomic<bool>& Done) {
    const auto start = TClock::now();
    const auto eager = start + EagerWait;
    for (unsigned looks = 1; !Done.load(std::memory_order_relaxed); ++looks) {
      if (looks % LooksPerClock == 0 && TClock::now() > eager) return DoneAsleep(Done, start + QuietWait);
      WaitWord::Relax();
    }
    return Done.load();
  }

private:
  bool DoneAsleep(const std::atomic<bool>& Done, TClock::time_point Until) {
    // Marked before the looks: an end after them finds the mark and wakes.
    FCallerAsleep.store(true);
    while (true) {
      // Read before Done: an end after this read moves it on, and the sleep
      // returns at once (an earlier call's end may still move it on, late).
      const std::uint32_t seen = FFinished.load();
      if (Done.load()) break;
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(Until - TClock::now());
      if (left.count() <= 0) break;
      WaitWord::Wait(FFinished, seen, left);
    }
    FCallerAsleep.store(false);
    return Done.load();
  }

  // After the call is stored: the worker, looking or asleep, sees one or the
  // other. The system call only for a worker that sleeps.
  // (std::atomic::wait would do the same, but MinGW's libstdc++ 12 can miss
  // its wake-up there.)
  void Signal() {
    FSignal.fetch_add(1);
    if (FAsleep.load()) WaitWord::WakeAll(FSignal);
  }

  // The next call: looked for a while, then slept for until a signal.
  const TCallRef* Take() {
    auto until = TClock::now() + WorkerLook;
    std::uint32_t signals = FSignal.load();
    for (unsigned looks = 1;; ++looks) {
      // Looked at, not taken, until there: a write each look would hold the
      // line the caller is about to write.
      if (FCall.load(std::memory_order_relaxed))
        if (const TCallRef* call = FCall.exchange(nullptr)) return call;
      WaitWord::Relax();
      if (looks % LooksPerClock != 0) continue;
      const auto now = TClock::now();
      // A wake while looking looks as long again: its call is yet to come.
      if (const std::uint32_t signalled = FSignal.load(std::memory_order_relaxed); signalled != signals) {
        signals = signalled;
        until = now + WorkerLook;
      }
      if (now < until) continue;
      const std::uint32_t seen = FSignal.load();
      // Marked before the last look: a signal after that look finds the mark.
      FAsleep.store(true);
      if (!FCall.load()) WaitWord::Wait(FSignal, seen, std::chrono::microseconds::zero());
      FAsleep.store(false);
      signals = FSignal.load();
      until = TClock::now() + WorkerLook;
    }
  }

  void Run() {
    while (true) {
      const TCallRef* call = Take();
      try {
        (*call)();
      } catch (...) {
        FFailure = std::current_exception();
      }
      FDone.store(true);
      // Moved on only for a caller that sleeps, which marks itself before it
      // looks at Done: a caller that looks awake sees Done itself.
      if (FCallerAsleep.load()) {
        FFinished.fetch_add(1);
        WaitWord::WakeAll(FFinished);
      }
      Native::WakeBlockingWait();
    }
  }

  // Apart from the rest, which the caller writes for each call.
  alignas(64) std::atomic<const TCallRef*> FCall{nullptr};
  std::atomic<std::uint32_t> FSignal{0};
  std::atomic<bool> FAsleep{false};
  // The worker's for each call, the caller reading: its end, kept together.
  alignas(64) std::atomic<bool> FDone{false};
  std::exception_ptr FFailure;
  // What the caller sleeps on: moved on at each call's end.
  std::atomic<std::uint32_t> FFinished{0};
  std::atomic<bool> FCallerAsleep{false};
  // Only the user-interface thread makes the thread; the flag is for the reads.
  std::atomic<bool> FStarted{false};
  std::thread FThread;
};

// Made once and never destroyed, so nothing at the program's exit waits for it.
TWorker& Worker() {
  static TWorker* const worker = new TWorker;
  return *worker;
}

// Whether a call made now would go to the worker: the window system is up,
// this is its thread, and no handler inside a wait makes it.
bool CallsGoToTheWorker() {
  return Application && !InBlockingWait() && std::this_thread::get_id() == UserInterfaceThread.load();
}

}  // namespace

void NoteUserInterfaceThread() {
  UserInterfaceThread.store(std::this_thread::get_id());
}

void ExpectBlockingCall() {
  if (CallsGoToTheWorker()) Worker().Wake();
}

bool RunBlockingCall(TCallRef Call) {
  if (!CallsGoToTheWorker()) {
    Call();
    return false;
  }
  TWorker& worker = Worker();
  if (!worker.Start(Call)) {
    // No thread to be had: the call still runs, as it always could.
    Call();
    return false;
  }
  // Whatever reaches the program meanwhile is kept, and runs once the
  // handler that made the call has run to its end.
  BeginBlockingWait();
  if (!worker.DoneSoon(worker.Done())) Native::WaitForBlockingCall(worker.Done());
  EndBlockingWait();
  if (std::exception_ptr failure = worker.TakeFailure()) std::rethrow_exception(failure);
  return true;
}
