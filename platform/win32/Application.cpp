// The core's loops as the system's message loop: each message is translated
// (so a key's character is queued behind it) and dispatched to its window.
#include "platform/win32/Backend.h"

#include <deque>

namespace {

std::deque<std::function<void()>> Posted;

// A thread timer's message is dispatched by whichever loop takes it, the
// system's own modal loops too, and only once no input waits before it.
void CALLBACK RunPosted(HWND, UINT, UINT_PTR Timer, DWORD) {
  KillTimer(nullptr, Timer);
  if (Posted.empty()) return;
  std::function<void()> message = std::move(Posted.front());
  Posted.pop_front();
  message();
}

// Set by the worker of a blocking call when it is done; made at first use by either side.
HANDLE WakeEvent() {
  static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

}  // namespace

void Native::RunLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Native::QuitLoop() {
  PostQuitMessage(0);
}

bool Native::HandleMessage() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0) {
    // The program's loop is to end too: it gets the quit message again.
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  if (got < 0) return false;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

void Native::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit asked for meanwhile is the main loop's to see.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Native::PostToLoop(std::function<void()> Message) {
  Posted.push_back(std::move(Message));
  SetTimer(nullptr, 0, 0, RunPosted);
}

// Sent messages (WM_NULL from SendMessageTimeout, by which the system and
// other programs judge a window hung, WM_CLOSE, ...) are handled inside
// PeekMessage, and WM_PAINT by its window; input and posted messages stay
// queued in their order. Each look at the queue also tells the system that
// the thread still takes messages.
void Native::WaitForBlockingCall(const std::atomic<bool>& Done) {
  const HANDLE wake = WakeEvent();
  while (!Done.load()) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      DispatchMessageW(&message);
    }
    if (Done.load()) break;
    // Without an event to wait on, the wait looks at Done again every 10 ms.
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, wake ? INFINITE : 10, QS_PAINT | QS_SENDMESSAGE,
                                0);
  }
}

void Native::WakeBlockingWait() {
  if (const HANDLE wake = WakeEvent()) SetEvent(wake);
}
