#include "platform/core/RawEvents.h"
#include "platform/core/DeferredEvents.h"

#include "platform/Forms.h"
#include "platform/core/ControlState.h"
#include "platform/core/Native.h"

#include <deque>
#include <utility>

namespace {

std::deque<std::function<void()>> Queue;
int BlockingWaits = 0;
// A run of the queue is under way: what a handler it runs opens (a modal
// form's loop) takes input live, and the rest of the queue waits for it.
bool Running = false;
// A run is posted to the loop and has not come yet.
bool RunPosted = false;

void RunQueue() {
  // Inside a later blocking call's wait the run waits too: that wait's end posts it again.
  if (Running || BlockingWaits > 0) return;
  Running = true;
  struct TRunEnd {
    ~TRunEnd() { Running = false; }
  } runEnd;
  while (!Queue.empty()) {
    // Once the program is to end, nothing that came after is handled: the
    // loop would have ended before it.
    if (Application && Application->Terminated()) {
      Queue.clear();
      break;
    }
    // An event run just now set a modal form's result: the rest is for the
    // form it returns to, once its loop has ended (RunDeferredEvents).
    if (AModalFormIsClosing()) break;
    std::function<void()> event = std::move(Queue.front());
    Queue.pop_front();
    event();
  }
}

void PostRun() {
  if (RunPosted || Queue.empty()) return;
  RunPosted = true;
  Native::PostToLoop([] {
    RunPosted = false;
    RunQueue();
  });
}

}  // namespace

TKeyTarget::TKeyTarget(TControl* Original) : FOriginal(Original) {
  if (!Original) return;
  FOriginalAlive = Original->AliveToken();
  if (TForm* form = FormOf(Original)) {
    const TControlState& state = StateOf(*form);
    FReturnTo = state.ReturnTo;
    FReturnToAlive = state.ReturnToAlive;
  }
}

TControl* TKeyTarget::Now() const {
  const bool originalLives = !FOriginalAlive.expired();
  TForm* form = originalLives ? FormOf(FOriginal) : nullptr;
  if (form && !form->Visible()) form = nullptr;
  if (!form && FReturnTo && !FReturnToAlive.expired()) form = FReturnTo;
  if (!form) return nullptr;
  // The form's focused control, which the keys before may have moved.
  if (TControl* focused = StateOf(*form).FocusedControl) return focused;
  return originalLives && FormOf(FOriginal) == form ? FOriginal : form;
}

bool Deferring() {
  if (BlockingWaits > 0 || AModalFormIsClosing()) return true;
  return !Queue.empty() && !Running;
}

bool DeferredEvent(std::function<void()> Event) {
  if (!Deferring()) return false;
  Queue.push_back(std::move(Event));
  return true;
}

void BeginBlockingWait() {
  ++BlockingWaits;
}

void EndBlockingWait() {
  if (--BlockingWaits > 0 || Running) return;
  PostRun();
}

bool InBlockingWait() {
  return BlockingWaits > 0;
}

void RunDeferredEvents() {
  // A run already posted finds the queue empty.
  RunQueue();
}

void ResetDeferredEvents() {
  Queue.clear();
  BlockingWaits = 0;
  Running = false;
  RunPosted = false;
}
