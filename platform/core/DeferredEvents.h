// The one queue of what reaches the program while it cannot take it: while a
// blocking call is waited for, and while a modal form whose result is set
// still runs its loop. Whatever comes then, from the user, the window system
// or another program, is kept here in the order it came and handled
// afterwards, once, through the path it would have taken had it come then.
// The back ends keep their own events whole (the system's event, delivered
// again at its turn, so a key still types its character); the core keeps
// those it handles itself (a paste's text, a close request, a button's click).
// Core-internal: the back ends and the core's own rules use it.
#pragma once

#include <functional>
#include <memory>

class TControl;
class TForm;

// Whether an event that reaches the program now is to be kept: a blocking
// call is waited for, a modal form is closing, or what came before still
// waits for its turn.
bool Deferring();
// Keeps Event for its turn while Deferring(): true. Otherwise false, and the
// caller handles the event itself now.
bool DeferredEvent(std::function<void()> Event);

// Where a key kept for later goes at its turn, as the system sends keys to
// the focus then: the focused control of the form it was reported for, while
// that form is still shown (the keys before it may have moved the focus); a
// key for a modal form that closed meanwhile to the form it returned to.
// Made when the key is kept.
class TKeyTarget {
public:
  explicit TKeyTarget(TControl* Original);
  // nullptr when neither is left.
  TControl* Now() const;

private:
  TControl* FOriginal;
  std::weak_ptr<void> FOriginalAlive;
  TForm* FReturnTo = nullptr;
  std::weak_ptr<void> FReturnToAlive;
};

// A blocking call is waited for from BeginBlockingWait to EndBlockingWait.
// At its end what it kept runs at the loop's next look, before anything that
// comes later; a handler that is still running finishes first.
void BeginBlockingWait();
void EndBlockingWait();
bool InBlockingWait();

// A modal form's loop has ended: what came while it closed runs now, in its
// order, unless a run of the queue is under way, which comes to it in turn.
void RunDeferredEvents();

// Nothing kept, nothing waited for: a fresh start, between tests.
void ResetDeferredEvents();
