#include "platform/core/BlockingCall.h"

#include "platform/Forms.h"
#include "platform/core/DeferredEvents.h"
#include "platform/core/Native.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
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

// The one worker thread, made at the first blocking call and kept for the
// next: a thread made for each call would cost more than many a lookup. It
// is never joined: a program that ends while the resolver holds a call (its
// display lost, say) ends at once, and the system takes the thread with it.
class TWorker {
public:
  // Runs Call on the worker; Done is set once it has returned. False when no
  // thread is to be had.
  bool Start(const std::function<void()>& Call, std::atomic<bool>& Done) {
    try {
      if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // The system's refusal: a std::system_error, or where the program
      // defines the library's helpers (platform/win32rt/LibraryErrors.cpp)
      // their std::exception with the same message.
      return false;
    }
    FDone = &Done;
    Hand(&Call);
    return true;
  }

private:
  // Under the lock, so the worker cannot miss it between its look and its sleep.
  void Hand(const std::function<void()>* Call) {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      FCall.store(Call);
    }
    FWake.notify_one();
  }

  void Run() {
    while (true) {
      // A moment of looking before sleeping, as a wait on an atomic does: a
      // call that follows at once is taken without a wake-up.
      for (int i = 0; i < 64 && !FCall.load(); ++i) std::this_thread::yield();
      if (!FCall.load()) {
        std::unique_lock<std::mutex> lock(FLock);
        FWake.wait(lock, [this] { return FCall.load() != nullptr; });
      }
      const std::function<void()>* call = FCall.load();
      std::atomic<bool>* done = FDone;
      FCall.store(nullptr);
      (*call)();
      done->store(true);
      Native::WakeBlockingWait();
    }
  }

  std::mutex FLock;
  std::condition_variable FWake;
  std::atomic<const std::function<void()>*> FCall{nullptr};
  std::atomic<bool>* FDone = nullptr;
  std::thread FThread;
};

// Made once and never destroyed, so nothing at the program's exit waits for it.
TWorker& Worker() {
  static TWorker* const worker = new TWorker;
  return *worker;
}

// Whether Done came within the quiet wait. Each look gives the processor
// away for a moment, to the worker, or the resolver, that may need it.
bool DoneSoon(const std::atomic<bool>& Done) {
  const auto until = std::chrono::steady_clock::now() + QuietWait;
  while (!Done.load()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

void NoteUserInterfaceThread() {
  UserInterfaceThread.store(std::this_thread::get_id());
}

void RunBlockingCall(const std::function<void()>& Call) {
  // No window to keep alive yet, or none of this thread's; and no handler
  // runs inside a wait to make a second one.
  if (!Application || InBlockingWait() || std::this_thread::get_id() != UserInterfaceThread.load()) {
    Call();
    return;
  }
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  const std::function<void()> guarded = [&] {
    try {
      Call();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  if (!Worker().Start(guarded, done)) {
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
