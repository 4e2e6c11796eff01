// Whether a display answers, asked before the toolkit starts: a real exchange
// with the X server or the compositor, given up at a deadline. A server can
// take the connection and then never answer, and the toolkit's own
// connection would wait for it for good.
#pragma once

#include <chrono>
#include <string>

using TProbeClock = std::chrono::steady_clock;

// Why the X display Display (as DISPLAY names one) cannot be used, the
// display's name first ("cannot open display ...: why"); empty when the server
// answered a round trip and has the screen the name asks for. TimedOut when
// it did not answer by Deadline: the probe's thread then still waits inside
// libxcb, which nothing can wake, for as long as the process lives.
std::string XDisplayFailure(const std::string& Display, TProbeClock::time_point Deadline, bool& TimedOut);

// Why the compositor at Name (as WAYLAND_DISPLAY names one: a socket in
// RuntimeDir, or a path) cannot be used, its name first; empty when it
// answered a round trip.
std::string WaylandDisplayFailure(const std::string& Name, const std::string& RuntimeDir,
                                  TProbeClock::time_point Deadline);

// "no answer within 1.5 seconds": the time a server was waited for.
std::string NoAnswerWithin(TProbeClock::duration Waited);
