#include "platform/core/BlockingCall.h"

#include "platform/Forms.h"
#include "platform/core/DeferredEvents.h"
#include "platform/core/Native.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace {

std::atomic<std::thread::id> UserInterfaceThread{};

// A call that answers within this time is waited for without the loop: most
// lookups (the hosts file, a resolver nearby) end well inside it, and so long
// a pause shows nowhere; a longer one is waited for with the windows alive.
constexpr std::chrono::microseconds QuietWait{500};
// The first part of it, looked at without giving the processor away: a
// lookup through the hosts file ends inside it, and a yield would cost it
// more than the look. Short, so a worker that shares the processor loses little.
constexpr std::chrono::microseconds EagerWait{20};
// How long the worker looks for a call before it sleeps, once woken for one
// to come and once it has run one: the call a busy cursor announces comes
// after that cursor's change, and a user's next lookup after the cursor's
// restoring, both well inside it.
constexpr std::chrono::microseconds WorkerLook{50};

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

  // Runs Call on the worker; Done is set once it has returned. False when no
  // thread is to be had.
  bool Start(const TCallRef& Call, std::atomic<bool>& Done) {
    if (!FStarted.load(std::memory_order_acquire) && !Wake()) return false;
    FDone = &Done;
    FCall.store(&Call);
    Signal();
    return true;
  }

private:
  // After the call is stored: the worker, looking or asleep, sees one or the
  // other. The lock and the system call only for a worker that sleeps.
  // (std::atomic::wait would do the same, but MinGW's libstdc++ 12 can miss
  // its wake-up there.)
  void Signal() {
    FSignal.fetch_add(1);
    if (!FAsleep.load()) return;
    { const std::lock_guard<std::mutex> lock(FLock); }
    FWake.notify_one();
  }

  // The next call: looked for a while, then slept for until a signal.
  const TCallRef* Take() {
    auto until = TClock::now() + WorkerLook;
    std::uint32_t signals = FSignal.load();
    while (true) {
      // Looked at, not taken, until there: a write each look would hold the
      // line the caller is about to write.
      if (FCall.load(std::memory_order_relaxed))
        if (const TCallRef* call = FCall.exchange(nullptr)) return call;
      const auto now = TClock::now();
      // A wake while looking looks as long again: its call is yet to come.
      if (const std::uint32_t signalled = FSignal.load(std::memory_order_relaxed); signalled != signals) {
        signals = signalled;
        until = now + WorkerLook;
      }
      if (now < until) continue;
      const std::uint32_t seen = FSignal.load();
      {
        std::unique_lock<std::mutex> lock(FLock);
        // Marked before the last look: a signal after that look finds the mark.
        FAsleep.store(true);
        FWake.wait(lock, [&] { return FCall.load() != nullptr || FSignal.load() != seen; });
        FAsleep.store(false);
      }
      signals = FSignal.load();
      until = TClock::now() + WorkerLook;
    }
  }

  void Run() {
    while (true) {
      const TCallRef* call = Take();
      std::atomic<bool>* done = FDone;
      (*call)();
      done->store(true);
      Native::WakeBlockingWait();
    }
  }

  // Apart from the rest, which the caller writes for each call.
  alignas(64) std::atomic<const TCallRef*> FCall{nullptr};
  std::atomic<std::uint32_t> FSignal{0};
  std::atomic<bool> FAsleep{false};
  std::mutex FLock;
  std::condition_variable FWake;
  std::atomic<bool>* FDone = nullptr;
  // Only the user-interface thread makes the thread; the flag is for the reads.
  std::atomic<bool> FStarted{false};
  std::thread FThread;
};

// Made once and never destroyed, so nothing at the program's exit waits for it.
TWorker& Worker() {
  static TWorker* const worker = new TWorker;
  return *worker;
}

// Whether Done came within the quiet wait. After the eager part each look
// gives the processor away for a moment, to the worker, or the resolver,
// that may need it.
bool DoneSoon(const std::atomic<bool>& Done) {
  const auto start = TClock::now();
  const auto eager = start + EagerWait;
  const auto until = start + QuietWait;
  while (!Done.load()) {
    const auto now = TClock::now();
    if (now > until) return false;
    if (now > eager) std::this_thread::yield();
  }
  return true;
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

void RunBlockingCall(TCallRef Call) {
  if (!CallsGoToTheWorker()) {
    Call();
    return;
  }
  std::atomic<bool> done{false};
  // Made only when the call fails.
  std::exception_ptr failure;
  const auto guarded = [&] {
    try {
      Call();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  const TCallRef guardedCall(guarded);
  if (!Worker().Start(guardedCall, done)) {
    // No thread to be had: the call still runs, as it always could.
    Call();
    return;
  }
  // Whatever reaches the program meanwhile is kept, and runs once the
  // handler that made the call has run to its end.
  BeginBlockingWait();
  if (!DoneSoon(done)) Native::WaitForBlockingCall(done);
  EndBlockingWait();
  if (failure) std::rethrow_exception(failure);
}
