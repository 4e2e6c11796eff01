// The fake back end's loops: a queue of posted messages, nothing else.
#include "platform/fake/Backend.h"

#include "platform/core/DeferredEvents.h"

#include <condition_variable>
#include <deque>
#include <utility>
#include <mutex>

namespace {

std::deque<std::function<void()>> Queue;
bool QuitAsked = false;
std::string Refusal;
// The system's messages, which a wait for a blocking call handles; any thread may post them.
std::mutex SystemLock;
std::condition_variable SystemWake;
std::deque<std::function<void()>> SystemQueue;

}  // namespace

void FakePostSystem(std::function<void()> Message) {
  {
    const std::lock_guard<std::mutex> lock(SystemLock);
    SystemQueue.push_back(std::move(Message));
  }
  SystemWake.notify_all();
}

void FakeInput(std::function<void()> Event) {
  if (!DeferredEvent(Event)) Event();
}

void FakeKey(TControl* Target, const TRawKey& Key, bool Up) {
  const auto deliver = [Key, Up](TControl* target) {
    const TKeyVerdict verdict = Up ? RawKeyUp(target, Key) : RawKeyDown(target, Key);
    // A native edit types the character the core left to it.
    if (Up || verdict != TKeyVerdict::Native || static_cast<unsigned char>(Key.Char) < ' ' || Key.Char == 127) return;
    TNativeControl* native = NativeHandleOf(KeyReceiverOf(target));
    if (native && native->Kind == TControlKind::ckEdit) Native::ReplaceSelection(native, std::string(1, Key.Char));
  };
  // Kept, it goes where the system sends keys at its turn.
  if (DeferredEvent([target = TKeyTarget(Target), deliver] {
        if (TControl* to = target.Now()) deliver(to);
      }))
    return;
  deliver(Target);
}

void FakePost(std::function<void()> Message) {
  Queue.push_back(std::move(Message));
}

void FakeResetScreen();
void FakeResetWindows();

void FakeRefuseNext(const std::string& Why) {
  Refusal = Why;
}

// The refusal asked for, once.
bool FakeRefused(std::string& Failure) {
  if (Refusal.empty()) return false;
  Failure = std::exchange(Refusal, std::string());
  return true;
}

void FakeReset() {
  Queue.clear();
  ResetDeferredEvents();
  QuitAsked = false;
  Refusal.clear();
  {
    const std::lock_guard<std::mutex> lock(SystemLock);
    SystemQueue.clear();
  }
  FakeResetScreen();
  FakeResetWindows();
  FakeSetStarterShowState(TShowState::Normal);
}

bool Native::Startup(const char*, std::string& Failure) {
  return !FakeRefused(Failure);
}

void Native::Shutdown() {
  Queue.clear();
}

void Native::RunLoop() {
  QuitAsked = false;
  while (!QuitAsked && HandleMessage()) {
  }
}

void Native::QuitLoop() {
  QuitAsked = true;
}

// The system's messages first; with nothing left to handle, a loop would
// wait for ever: it ends instead.
bool Native::HandleMessage() {
  std::unique_lock<std::mutex> lock(SystemLock);
  if (!SystemQueue.empty()) {
    std::function<void()> message = std::move(SystemQueue.front());
    SystemQueue.pop_front();
    lock.unlock();
    message();
    return true;
  }
  lock.unlock();
  if (Queue.empty()) return false;
  std::function<void()> message = std::move(Queue.front());
  Queue.pop_front();
  message();
  return true;
}

void Native::ProcessMessages() {
  while (HandleMessage()) {
  }
}

void Native::PostToLoop(std::function<void()> Message) {
  FakePost(std::move(Message));
}

// The system's messages as they come, one at a time, until the call's end;
// the posted ones stay queued. What came before the end is handled before
// the wait returns, so a row sees the same on every run.
void Native::WaitForBlockingCall(const std::atomic<bool>& Done) {
  std::unique_lock<std::mutex> lock(SystemLock);
  while (true) {
    SystemWake.wait(lock, [&] { return Done.load() || !SystemQueue.empty(); });
    if (SystemQueue.empty()) return;
    std::function<void()> message = std::move(SystemQueue.front());
    SystemQueue.pop_front();
    lock.unlock();
    message();
    lock.lock();
  }
}

void Native::WakeBlockingWait() {
  { const std::lock_guard<std::mutex> lock(SystemLock); }
  SystemWake.notify_all();
}
