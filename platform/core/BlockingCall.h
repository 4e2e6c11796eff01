// A call that can block for long (the resolver's) made so that the windows
// stay alive: the call runs on a worker thread while the user-interface
// thread waits in the back end, which meanwhile handles painting and the
// window system's own requests (its liveness pings among them). Whatever else
// reaches the program during the wait is kept in the core's one queue
// (DeferredEvents.h) and handled after the call, in the order it came, so
// nothing the user did is handled before the call's end.
// Core-internal: the run-time routines that make such calls include it.
#pragma once

#include <functional>

// Runs Call to its end as described above; an exception it throws comes out
// here. Before the window system is up, and on any thread but the one that
// started it, Call simply runs on the calling thread.
void RunBlockingCall(const std::function<void()>& Call);

// The thread that started the window system, whose loop the waits run.
void NoteUserInterfaceThread();
