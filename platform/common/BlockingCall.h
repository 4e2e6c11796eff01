// A call that can block for long (the resolver's) made so that the windows
// stay alive: the call runs on a worker thread while the user-interface
// thread waits in the back end, which meanwhile handles only painting and the
// window system's own requests (its liveness pings among them) and leaves the
// user's input queued. What still reaches the core during the wait and would
// run the program's handlers (a close request, a click a system sends) is
// kept and handed to the loop once the call has returned, in the order it
// came, so nothing the user did is handled before the call's end.
// Core-internal: the run-time routines that make such calls include it.
#pragma once

#include <functional>

// Runs Call to its end as described above; an exception it throws comes out
// here. Before the window system is up, and on any thread but the one that
// started it, Call simply runs on the calling thread.
void RunBlockingCall(const std::function<void()>& Call);

// The thread that started the window system, whose loop the waits run.
void NoteUserInterfaceThread();

// While a blocking call is waited for, Event is kept for the loop after it:
// true. Otherwise false, and the caller handles the event itself now.
bool KeptForAfterBlockingCall(std::function<void()> Event);
