// Refused above the back ends: the resolver is reached through the platform's
// own platform/WinSock.h, which the run-time routines implement.
#error "<netdb.h> is the system's socket library, which only platform/posix may include"
