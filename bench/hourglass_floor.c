/* The floor for a lookup on the X platform: the bare C-library call for the
 * same names as resolver_bench, with the busy cursor set on one mapped window
 * and flushed before it and the arrow set and flushed after, as the toolkit
 * does for its hourglass: one ChangeWindowAttributes and one xcb_flush each
 * way, on the XCB connection under Xlib's display. (Xlib's XFlush would also
 * try to read events, twice, which the toolkit's flush does not.) The cursors
 * are the ones the toolkit takes on this server: the cursor theme's "wait"
 * (else "watch") and "left_ptr" through libXcursor, opened at run time as the
 * toolkit opens it, else the core cursor font's.
 *
 * Beside the floor it holds the best hand-off the program could make: the same
 * call on a kept worker thread with the same two cursor changes, the worker
 * woken before the first one and sent the call after it, each side spinning
 * a bounded while before it sleeps on a futex. The program is held to it.
 *
 * resolver_bench starts it on the X platform and drives it over stdin and
 * stdout, so that its runs take turns with the program's own:
 *   "ready"                         once the window is up and the lookups answer
 *   "run WAY LOOKUP PATH COUNT GAP" -> "SECONDS", COUNT lookups, WAY "floor"
 *                                   or "handoff", each after GAP microseconds
 *                                   asleep (0: back to back); the lookups
 *                                   alone timed here
 *   "top" / "bottom" -> "ok"        its window over or under the program's
 * It ends at the end of its input.
 */
#define _DEFAULT_SOURCE

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <xcb/xcb.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <linux/futex.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef Cursor (*TLoadCursor)(Display*, const char*);
typedef xcb_connection_t* (*TXcbConnectionOf)(Display*);

typedef struct {
  const char* Lookup;
  const char* Path;
  const char* Input;
  const char* Expected;
  /* Gives the answer's text, as the bare call in resolver_bench reads it. */
  const char* (*Call)(const char*);
} TCase;

static Display* XDisplay;
static xcb_connection_t* XConnection;
static Window XWindow;
static Cursor BusyCursor, ArrowCursor;
/* Keeps the answers alive, so the calls cannot be left out. */
static const char* volatile Sink;

static double NowSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static const char* HostToAddress(const char* name) {
  const struct hostent* host = gethostbyname(name);
  if (!host || !host->h_addr_list[0]) return "";
  struct in_addr address;
  memcpy(&address, host->h_addr_list[0], sizeof address);
  return inet_ntoa(address);
}

static const char* AddressToHost(const char* text) {
  const in_addr_t address = inet_addr(text);
  const struct hostent* host = gethostbyaddr(&address, 4, AF_INET);
  return host && host->h_name ? host->h_name : "";
}

static const TCase Cases[] = {
    {"HostToAddress", "hosts", "localhost", "127.0.0.1", HostToAddress},
    {"HostToAddress", "dns", "trio.veskari.test", "127.0.2.1", HostToAddress},
    {"AddressToHost", "hosts", "127.0.0.1", "localhost", AddressToHost},
    {"AddressToHost", "dns", "127.0.2.1", "trio.veskari.test", AddressToHost},
};
enum { CaseCount = sizeof Cases / sizeof Cases[0] };

static void ShowCursor(Cursor cursor) {
  const uint32_t value = (uint32_t)cursor;
  xcb_change_window_attributes(XConnection, (xcb_window_t)XWindow, XCB_CW_CURSOR, &value);
  xcb_flush(XConnection);
}

static const char* LookUpWithHourglass(const TCase* lookup) {
  ShowCursor(BusyCursor);
  const char* answer = lookup->Call(lookup->Input);
  ShowCursor(ArrowCursor);
  return answer;
}

/* --- The best hand-off ---------------------------------------------------- */

/* How long either side spins before it sleeps: a call that follows, or an
 * answer that comes, within it is taken without a wake-up. */
enum { SpinNanoseconds = 50000 };

/* Bumped for each wake and each call sent; the worker sleeps on it. */
static atomic_uint WorkerWord;
static atomic_int WorkerAsleep;
static const TCase* _Atomic Sent;
static const char* Answer;
/* Set by the worker once the call has returned; the caller sleeps on it. */
static atomic_uint DoneWord;
static atomic_int CallerAsleep;

static void FutexWait(atomic_uint* word, unsigned seen) {
  syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, seen, NULL, NULL, 0);
}

static void FutexWake(atomic_uint* word) {
  syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, 1, NULL, NULL, 0);
}

static void Relax(void) {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

static void* Worker(void* unused) {
  (void)unused;
  for (;;) {
    double until = NowSeconds() + SpinNanoseconds / 1e9;
    const TCase* call;
    for (unsigned looks = 0; !(atomic_load_explicit(&Sent, memory_order_relaxed) && (call = atomic_exchange(&Sent, NULL)));
         ++looks) {
      if (looks % 64 == 63 && NowSeconds() > until) {
        const unsigned seen = atomic_load(&WorkerWord);
        atomic_store(&WorkerAsleep, 1);
        if (!atomic_load(&Sent)) FutexWait(&WorkerWord, seen);
        atomic_store(&WorkerAsleep, 0);
        until = NowSeconds() + SpinNanoseconds / 1e9;
      }
      Relax();
    }
    Answer = call->Call(call->Input);
    atomic_store(&DoneWord, 1);
    if (atomic_load(&CallerAsleep)) FutexWake(&DoneWord);
  }
  return NULL;
}

static void WakeWorker(void) {
  atomic_fetch_add(&WorkerWord, 1);
  if (atomic_load(&WorkerAsleep)) FutexWake(&WorkerWord);
}

static const char* HandOffWithHourglass(const TCase* lookup) {
  WakeWorker();
  ShowCursor(BusyCursor);
  atomic_store(&DoneWord, 0);
  atomic_store(&Sent, lookup);
  WakeWorker();
  const double until = NowSeconds() + SpinNanoseconds / 1e9;
  for (unsigned looks = 0; !atomic_load(&DoneWord); ++looks) {
    if (looks % 64 == 63 && NowSeconds() > until) {
      atomic_store(&CallerAsleep, 1);
      if (!atomic_load(&DoneWord)) FutexWait(&DoneWord, 0);
      atomic_store(&CallerAsleep, 0);
    } else {
      Relax();
    }
  }
  const char* answer = Answer;
  ShowCursor(ArrowCursor);
  return answer;
}

static void SleepMicroseconds(long microseconds) {
  const struct timespec gap = {microseconds / 1000000, (microseconds % 1000000) * 1000};
  nanosleep(&gap, NULL);
}

/* The first of the names the cursor theme has, else the core font's shape. */
static Cursor LoadCursor(TLoadCursor load, const char* const* names, unsigned shape) {
  for (; load && *names; ++names) {
    const Cursor cursor = load(XDisplay, *names);
    if (cursor != None) return cursor;
  }
  return XCreateFontCursor(XDisplay, shape);
}

static void WaitForEvent(int type) {
  XEvent event;
  do XNextEvent(XDisplay, &event);
  while (event.type != type);
}

static int Fail(const char* message) {
  fprintf(stderr, "hourglass_floor: %s\n", message);
  return 1;
}

int main(void) {
  if (!getenv("VESKARI_SANDBOX")) return Fail("run it inside scripts/sandbox, which serves the test zone");
  XDisplay = XOpenDisplay(NULL);
  if (!XDisplay) return Fail("cannot open the display");
  /* Xlib's own connection, as the toolkit uses it; the library has no header here. */
  void* x11Xcb = dlopen("libX11-xcb.so.1", RTLD_LAZY);
  TXcbConnectionOf connectionOf = NULL;
  if (x11Xcb) *(void**)&connectionOf = dlsym(x11Xcb, "XGetXCBConnection");
  XConnection = connectionOf ? connectionOf(XDisplay) : NULL;
  if (!XConnection) return Fail("no XCB connection under the display (libX11-xcb.so.1)");
  void* xcursor = dlopen("libXcursor.so.1", RTLD_LAZY);
  TLoadCursor load = NULL;
  if (xcursor) *(void**)&load = dlsym(xcursor, "XcursorLibraryLoadCursor");
  /* The toolkit's names for its wait and arrow cursors, in its order. */
  static const char* const busyNames[] = {"wait", "watch", "0426c94ea35c87780ff01dc239897213", NULL};
  static const char* const arrowNames[] = {"left_ptr", "default", "top_left_arrow", "left_arrow", NULL};
  BusyCursor = LoadCursor(load, busyNames, XC_watch);
  ArrowCursor = LoadCursor(load, arrowNames, XC_left_ptr);

  /* Where the lookup window's client area is: its 253 x 110 frame centred,
   * the area 4 pixels in and 23 down. A fresh server's pointer, in the
   * screen's middle, is over the window on top, so the server shows its changes. */
  const int screen = DefaultScreen(XDisplay);
  const int frameWidth = 253, frameHeight = 110;
  XWindow = XCreateSimpleWindow(XDisplay, RootWindow(XDisplay, screen),
                                (DisplayWidth(XDisplay, screen) - frameWidth) / 2 + 4,
                                (DisplayHeight(XDisplay, screen) - frameHeight) / 2 + 23, frameWidth - 8,
                                frameHeight - 27, 0, BlackPixel(XDisplay, screen), WhitePixel(XDisplay, screen));
  XSelectInput(XDisplay, XWindow, StructureNotifyMask | ExposureMask);
  XDefineCursor(XDisplay, XWindow, ArrowCursor);
  XMapWindow(XDisplay, XWindow);
  WaitForEvent(MapNotify);
  WaitForEvent(Expose);
  XSelectInput(XDisplay, XWindow, NoEventMask);
  XSync(XDisplay, False);

  pthread_t worker;
  if (pthread_create(&worker, NULL, Worker, NULL) != 0) return Fail("cannot start the worker");

  /* A floor of lookups that fail would time the wrong thing. */
  int good = 1;
  for (int i = 0; i < CaseCount; ++i)
    for (int way = 0; way < 2; ++way) {
      const char* got = way ? HandOffWithHourglass(&Cases[i]) : LookUpWithHourglass(&Cases[i]);
      if (strcmp(got, Cases[i].Expected) != 0) {
        fprintf(stderr, "hourglass_floor: %s %s got '%s', expected '%s'\n", Cases[i].Lookup, Cases[i].Path, got,
                Cases[i].Expected);
        good = 0;
      }
    }
  if (!good) return 1;
  printf("ready\n");
  fflush(stdout);

  char line[200], wayName[64], lookupName[64], pathName[64];
  long count = 0, gap = 0;
  while (fgets(line, sizeof line, stdin)) {
    if (strcmp(line, "top\n") == 0 || strcmp(line, "bottom\n") == 0) {
      if (line[0] == 't') XRaiseWindow(XDisplay, XWindow);
      else XLowerWindow(XDisplay, XWindow);
      XSync(XDisplay, False);
      printf("ok\n");
    } else if (sscanf(line, "run %63s %63s %63s %ld %ld", wayName, lookupName, pathName, &count, &gap) == 5 &&
               count > 0 && gap >= 0) {
      const TCase* lookup = NULL;
      for (int i = 0; i < CaseCount; ++i)
        if (strcmp(Cases[i].Lookup, lookupName) == 0 && strcmp(Cases[i].Path, pathName) == 0) lookup = &Cases[i];
      if (!lookup) return Fail("no such lookup");
      const int handOff = strcmp(wayName, "handoff") == 0;
      if (!handOff && strcmp(wayName, "floor") != 0) return Fail("no such way");
      double seconds = 0;
      if (gap == 0) {
        const double start = NowSeconds();
        for (long i = 0; i < count; ++i) Sink = handOff ? HandOffWithHourglass(lookup) : LookUpWithHourglass(lookup);
        seconds = NowSeconds() - start;
      } else {
        for (long i = 0; i < count; ++i) {
          SleepMicroseconds(gap);
          const double start = NowSeconds();
          Sink = handOff ? HandOffWithHourglass(lookup) : LookUpWithHourglass(lookup);
          seconds += NowSeconds() - start;
        }
      }
      printf("%.9f\n", seconds);
    } else {
      return Fail("cannot read the request");
    }
    fflush(stdout);
  }
  XCloseDisplay(XDisplay);
  return 0;
}
