// The core's loops as the system's message loop: each message is translated
// (so a key's character is queued behind it) and dispatched to its window.
// The program's end is the core's to say, not the quit message's alone: the
// system's own modal loops (moving, sizing, menus) may take that message and
// drop it.
#include "platform/win32/Backend.h"

#include <deque>

namespace {

bool QuitAsked = false;
std::deque<std::function<void()>> Posted;
const wchar_t PostedClassName[] = L"VeskariPosted";
constexpr UINT PostedMessage = WM_APP;

void RunOnePosted() {
  if (Posted.empty()) return;
  std::function<void()> message = std::move(Posted.front());
  Posted.pop_front();
  message();
}

LRESULT CALLBACK PostedProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message != PostedMessage) return DefWindowProcW(Window, Message, WParam, LParam);
  RunOnePosted();
  return 0;
}

// A message-only window: whichever loop takes the queue, the system's own
// modal ones too, dispatches its messages, posted ones before the input.
HWND PostedWindow() {
  static const HWND window = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PostedProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = PostedClassName;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, PostedClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
  }();
  return window;
}

// A thread timer's message: dispatched by any loop too, once no input waits before it.
void CALLBACK RunPostedByTimer(HWND, UINT, UINT_PTR Timer, DWORD) {
  KillTimer(nullptr, Timer);
  RunOnePosted();
}

// Set by the worker of a blocking call when it is done; made at first use by either side.
HANDLE WakeEvent() {
  static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

}  // namespace

void Native::RunLoop() {
  MSG message;
  while (!QuitAsked && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Native::QuitLoop() {
  QuitAsked = true;
  // A menu or a move or size loop that runs now ends, and does not wait for
  // the user with the program's window gone.
  EndMenu();
  if (GetCapture()) ReleaseCapture();
  PostQuitMessage(0);
}

bool Native::HandleMessage() {
  if (QuitAsked) return false;
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0) {
    // The program's loop is to end too: it gets the quit message again.
    QuitAsked = true;
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  if (got < 0) return false;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return !QuitAsked;
}

void Native::ProcessMessages() {
  MSG message;
  while (!QuitAsked && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit asked for meanwhile is the main loop's to see.
    if (message.message == WM_QUIT) {
      QuitAsked = true;
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Native::PostToLoop(std::function<void()> Message) {
  Posted.push_back(std::move(Message));
  if (HWND window = PostedWindow(); window && PostMessageW(window, PostedMessage, 0, 0)) return;
  if (SetTimer(nullptr, 0, 0, RunPostedByTimer)) return;
  // Neither way is left (the queue is full): the message runs now rather than never.
  RunOnePosted();
}

// Everything the system delivers is handled, in its order: sent messages
// (WM_NULL from SendMessageTimeout, by which the system and other programs
// judge a window hung, WM_CLOSE, BM_CLICK, ...), painting, and the input,
// which the window procedures hand to the core to keep for after the call.
// A quit that comes meanwhile is left for the loop after it.
void Native::WaitForBlockingCall(const std::atomic<bool>& Done) {
  const HANDLE wake = WakeEvent();
  bool quit = false;
  while (!Done.load()) {
    MSG message;
    // Sent messages are handled inside any look; after a quit, only they are.
    while (!Done.load() && PeekMessageW(&message, nullptr, quit ? WM_APP + 0x3FFF : 0, quit ? WM_APP + 0x3FFF : 0,
                                        PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        QuitAsked = true;
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (Done.load()) break;
    // Without an event to wait on, the wait looks at Done again every 10 ms.
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, wake ? INFINITE : 10,
                                quit ? QS_SENDMESSAGE : QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

void Native::WakeBlockingWait() {
  if (const HANDLE wake = WakeEvent()) SetEvent(wake);
}
