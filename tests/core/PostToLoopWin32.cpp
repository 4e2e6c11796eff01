#include "tests/core/PostToLoop.h"

#include "platform/win32/Backend.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>

namespace {

std::deque<std::function<void()>> Messages;

// A thread timer's message is dispatched by whatever loop takes it from the queue.
void CALLBACK RunPosted(HWND, UINT, UINT_PTR Timer, DWORD) {
  KillTimer(nullptr, Timer);
  if (Messages.empty()) return;
  std::function<void()> message = std::move(Messages.front());
  Messages.pop_front();
  message();
}

}  // namespace

void PostToLoop(std::function<void()> Message) {
  // Without its timer the message would never run and the test would wait for it in vain.
  if (!SetTimer(nullptr, 0, 0, RunPosted)) {
    ADD_FAILURE() << "cannot post to the loop: SetTimer refused, " << SystemErrorText(GetLastError());
    return;
  }
  Messages.push_back(std::move(Message));
}

void DropPostedMessages() {
  Messages.clear();
}

std::string SelectedText(const TControl* Control) {
  HWND edit = NativeWindow(Control);
  if (!edit) return "";
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = WideTextOf(edit);
  if (end > text.size() || start >= end) return "";
  return Utf8Of(text.substr(start, end - start));
}

// Sent messages: each returns once the waiting thread has handled it.
void SystemClosesFromWorker(TForm* Form) {
  SendMessageTimeoutW(NativeWindow(Form), WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, nullptr);
}

void KeyReachesFromWorker(TControl* Control) {
  HWND window = NativeWindow(Control);
  constexpr LPARAM scanA = 0x1E << 16;
  SendMessageTimeoutW(window, WM_KEYDOWN, 'A', scanA | 1, SMTO_NORMAL, 5000, nullptr);
  SendMessageTimeoutW(window, WM_KEYUP, 'A', scanA | 1 | (1u << 30) | (1u << 31), SMTO_NORMAL, 5000, nullptr);
}

void PlaceCaretAtEnd(const TControl* Control) {
  HWND edit = NativeWindow(Control);
  const int length = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, length, length);
}
