#include "tests/core/PostToLoop.h"

#include "platform/win32/Backend.h"

#include <windows.h>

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
  Messages.push_back(std::move(Message));
  SetTimer(nullptr, 0, 0, RunPosted);
}

void DropPostedMessages() {
  Messages.clear();
}

std::string SelectedText(const TControl* Control) {
  HWND edit = NativeWindow(Control);
  if (!edit) return "";
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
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
