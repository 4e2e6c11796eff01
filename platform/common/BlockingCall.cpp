#include "platform/common/BlockingCall.h"

#include "platform/Forms.h"
#include "platform/common/Native.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool Waiting = false;
std::vector<std::function<void()>> Kept;

// A call that answers within this time is waited for without the loop: most
// lookups (the hosts file, a resolver nearby) end well inside it, and so long
// a pause shows nowhere; a longer one is waited for with the windows alive.
constexpr std::chrono::microseconds QuietWait{500};

// The one worker thread, made at the first blocking call and kept for the
// next: a thread made for each call would cost more than many a lookup.
class TWorker {
public:
  ~TWorker() {
    if (!FThread.joinable()) return;
    FCall.store(&Stop);
    FCall.notify_one();
    FThread.join();
  }

  // Runs Call on the worker; Done is set once it has returned. False when no
  // thread is to be had.
  bool Start(const std::function<void()>& Call, std::atomic<bool>& Done) {
    try {
      if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    FDone = &Done;
    FCall.store(&Call);
    FCall.notify_one();
    return true;
  }

private:
  void Run() {
    while (true) {
      FCall.wait(nullptr);
      const std::function<void()>* call = FCall.load();
      if (call == &Stop) return;
      std::atomic<bool>* done = FDone;
      FCall.store(nullptr);
      (*call)();
      done->store(true);
      Native::WakeBlockingWait();
    }
  }

  static inline const std::function<void()> Stop{};
  std::atomic<const std::function<void()>*> FCall{nullptr};
  std::atomic<bool>* FDone = nullptr;
  std::thread FThread;
};

TWorker& Worker() {
  static TWorker worker;
  return worker;
}

// Whether Done came within the quiet wait.
bool DoneSoon(const std::atomic<bool>& Done) {
  const auto until = std::chrono::steady_clock::now() + QuietWait;
  while (!Done.load()) {
    for (int i = 0; i < 64; ++i)
      if (Done.load()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
  }
  return true;
}

}  // namespace

bool KeptForAfterBlockingCall(std::function<void()> Event) {
  if (!Waiting) return false;
  Kept.push_back(std::move(Event));
  return true;
}

void RunBlockingCall(const std::function<void()>& Call) {
  // No window to keep alive yet; and no handler runs inside a wait to make a second one.
  if (!Application || Waiting) {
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
  Waiting = true;
  if (!DoneSoon(done)) Native::WaitForBlockingCall(done);
  Waiting = false;
  // After the handler that made the call has run to its end, and after the
  // input the system held back meanwhile, as one message: in their order.
  if (!Kept.empty())
    Native::PostToLoop([kept = std::exchange(Kept, {})] {
      for (const std::function<void()>& event : kept) event();
    });
  if (failure) std::rethrow_exception(failure);
}
