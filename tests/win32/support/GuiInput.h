// Real input for the Win32 windows' tests: keys and clicks through SendInput,
// which the system routes to the focused window as it routes the keyboard and
// the mouse, and a message pump for the test thread.
#pragma once

#include "platform/Forms.h"
#include "platform/win32/Backend.h"

#include <chrono>
#include <functional>
#include <string>

// Handles what is queued, then returns.
inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps until Done() or the time is up; Done()'s last answer.
inline bool PumpUntil(const std::function<bool()>& Done, int Milliseconds = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
  while (true) {
    Pump();
    if (Done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void SendKey(WORD VirtualKey, bool Up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = VirtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

inline void TapKey(WORD VirtualKey) {
  SendKey(VirtualKey, false);
  SendKey(VirtualKey, true);
}

namespace InputMarker {
inline bool Seen = false;
// Takes the marker key out of the messages before any window sees them.
inline LRESULT CALLBACK Drop(int Code, WPARAM Removal, LPARAM Message) {
  auto* message = reinterpret_cast<MSG*>(Message);
  const bool key = message->message == WM_KEYDOWN || message->message == WM_KEYUP;
  if (Code == HC_ACTION && key && message->wParam == VK_F24) {
    if (Removal == PM_REMOVE && message->message == WM_KEYUP) Seen = true;
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, Code, Removal, Message);
}
}  // namespace InputMarker

// Pumps until the input sent so far has been handled: a marker key (F24, which
// no window sees) sent after it comes out of the queue only once all input
// before it has, and what TranslateMessage made of it; false if it never came.
inline bool PumpUntilInputHandled() {
  InputMarker::Seen = false;
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &InputMarker::Drop, nullptr, GetCurrentThreadId());
  TapKey(VK_F24);
  const bool seen = PumpUntil([] { return InputMarker::Seen; });
  UnhookWindowsHookEx(hook);
  return seen;
}

// A click (left unless told) at a point of Window's client area, the pointer moved there first.
inline void ClickAt(HWND Window, int X, int Y, DWORD Down = MOUSEEVENTF_LEFTDOWN, DWORD Up = MOUSEEVENTF_LEFTUP) {
  POINT point{X, Y};
  ClientToScreen(Window, &point);
  SetCursorPos(point.x, point.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = Down;
  inputs[1].mi.dwFlags = Up;
  SendInput(2, inputs, sizeof inputs[0]);
}

// A form shown and active, with the focus in it.
inline bool ShownAndActive(TForm* Form) {
  Form->Show();
  HWND window = NativeWindow(Form);
  return PumpUntil([&] { return GetActiveWindow() == window && IsWindowVisible(window); });
}
