// The core's loops as the system's message loop: each message is translated
// (so a key's character is queued behind it) and dispatched to its window.
#include "platform/win32/Backend.h"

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
