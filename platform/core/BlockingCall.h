// A call that can block for long (the resolver's) made so that the windows
// stay alive: the call runs on a worker thread while the user-interface
// thread waits in the back end, which meanwhile handles painting and the
// window system's own requests (its liveness pings among them). Whatever else
// reaches the program during the wait is kept in the core's one queue
// (DeferredEvents.h) and handled after the call, in the order it came, so
// nothing the user did is handled before the call's end.
// Core-internal: the run-time routines that make such calls include it.
#pragma once

#include <memory>
#include <type_traits>

// A callable as the caller holds it, neither copied nor owned: a blocking
// call's callable lives until the call has returned.
class TCallRef {
public:
  template <class TCallable>
    requires(!std::is_same_v<std::remove_cvref_t<TCallable>, TCallRef>)
  TCallRef(TCallable&& Callable)  // NOLINT(google-explicit-constructor): a lambda passes as it is
      : FObject(const_cast<void*>(static_cast<const void*>(std::addressof(Callable)))),
        FInvoke([](void* Object) { (*static_cast<std::remove_reference_t<TCallable>*>(Object))(); }) {}

  void operator()() const { FInvoke(FObject); }

private:
  void* FObject;
  void (*FInvoke)(void*);
};

// Runs Call to its end as described above; an exception it throws comes out
// here. Before the window system is up, and on any thread but the one that
// started it, Call simply runs on the calling thread. True when it ran on the
// kept worker, which lasts as long as the program: what the system keeps for
// that thread stays until its next call.
bool RunBlockingCall(TCallRef Call);

// A blocking call is about to come (the busy cursor is going up): the worker
// is woken now, so that it is awake when the call comes. Nothing runs until a
// call does; a worker woken for none falls asleep again by itself.
void ExpectBlockingCall();

// The thread that started the window system, whose loop the waits run.
void NoteUserInterfaceThread();
