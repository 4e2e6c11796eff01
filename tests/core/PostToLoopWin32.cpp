#include "tests/core/PostToLoop.h"

#include "platform/Forms.h"
#include "platform/win32/Backend.h"

#include <windows.h>

#include <deque>

namespace {

std::deque<std::function<void()>> Messages;

// A thread timer's message is dispatched by whatever loop takes it from the queue.
void CALLBACK RunPosted(HWND, UINT, UINT_PTR Timer, DWORD) {
  // A timer repeats until killed, and the message may open a loop of its own.
  KillTimer(nullptr, Timer);
  if (Messages.empty()) return;
  std::function<void()> message = std::move(Messages.front());
  // Taken off before it runs: a loop inside the message then finds the next one.
  Messages.pop_front();
  message();
}

}  // namespace

void PostToLoop(std::function<void()> Message) {
  Messages.push_back(std::move(Message));
  SetTimer(nullptr, 0, 0, RunPosted);
}

bool WaitUntil(const std::function<bool()>& Done) {
  const ULONGLONG deadline = GetTickCount64() + 2000;
  Application->ProcessMessages();
  while (!Done()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    Application->ProcessMessages();
  }
  return Done();
}

void ResetBetweenTests() {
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

bool DrawnPressed(const TControl* Control) {
  HWND button = NativeWindow(Control);
  return button && (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

TCursor ShownCursor() {
  const HCURSOR shown = GetCursor();
  if (shown == LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))) return crHourGlass;  // IDC_WAIT
  if (shown == LoadCursorW(nullptr, MAKEINTRESOURCEW(32513))) return crIBeam;  // IDC_IBEAM
  return crDefault;
}

int CursorsSet() {
  return -1;
}

bool DrawnWithDialogFrame(const TControl* Form) {
  return (GetWindowLongW(NativeWindow(Form), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
}

std::optional<TToldWindow> ToldWindow(const TControl*) {
  return std::nullopt;
}

int ModalFormsTold() {
  return -1;
}

bool OneMessageAStep() {
  return true;
}
