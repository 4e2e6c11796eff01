#include "platform/common/BlockingCall.h"

#include "platform/Forms.h"
#include "platform/common/Native.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool Waiting = false;
std::vector<std::function<void()>> Kept;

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
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        Call();
      } catch (...) {
        failure = std::current_exception();
      }
      done.store(true);
      Native::WakeBlockingWait();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the call still runs, as it always could.
    Call();
    return;
  }
  Waiting = true;
  Native::WaitForBlockingCall(done);
  worker.join();
  Waiting = false;
  // After the handler that made the call has run to its end, and after the
  // input the system held back meanwhile, as one message: in their order.
  if (!Kept.empty())
    Native::PostToLoop([kept = std::exchange(Kept, {})] {
      for (const std::function<void()>& event : kept) event();
    });
  if (failure) std::rethrow_exception(failure);
}
