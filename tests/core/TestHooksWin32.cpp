#include "tests/core/TestHooks.h"

#include "platform/core/DeferredEvents.h"

#include "platform/Forms.h"
#include "platform/win32/Backend.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>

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

// Runs a test's steps on the thread that made it, for another thread.
constexpr UINT RunStepsMessage = WM_APP + 7;
LRESULT CALLBACK StepsProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message != RunStepsMessage) return DefWindowProcW(Window, Message, WParam, LParam);
  (*reinterpret_cast<const std::function<void()>*>(LParam))();
  return 0;
}

HWND StepsWindow() {
  static const HWND window = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = StepsProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"CoreRowsSteps";
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, L"CoreRowsSteps", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
  }();
  return window;
}

}  // namespace

// Any scan code names the key, the same at its press and release; the shift
// state is the thread's key state while the message is handled. Windows sends
// no release while a key is held, only repeated presses.
void DeliverKey(TControl* Target, const TRawKey& Key, bool Up) {
  if (Up && Key.Repeat) return;
  HWND window = NativeWindow(Target);
  LPARAM data = 1 | (static_cast<LPARAM>(-Key.Identity & 0xFF) << 16);
  if (Up) data |= static_cast<LPARAM>(3u << 30);
  else if (Key.Repeat) data |= static_cast<LPARAM>(1u << 30);
  BYTE saved[256];
  GetKeyboardState(saved);
  BYTE state[256];
  std::copy(std::begin(saved), std::end(saved), std::begin(state));
  state[VK_SHIFT] = (Key.Shift & ssShift) ? 0x80 : 0;
  state[VK_CONTROL] = (Key.Shift & ssCtrl) ? 0x80 : 0;
  state[VK_MENU] = (Key.Shift & ssAlt) ? 0x80 : 0;
  SetKeyboardState(state);
  // TranslateMessage posts the character before the key message is handled.
  if (!Up && !Key.System && Key.Char) PostMessageW(window, WM_CHAR, static_cast<unsigned char>(Key.Char), data);
  const UINT message = Key.System ? (Up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (Up ? WM_KEYUP : WM_KEYDOWN);
  SendMessageW(window, message, Key.Code, data);
  SetKeyboardState(saved);
}

void DeliverClick(TControl* Target) {
  HWND window = NativeWindow(Target);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void DeliverDeactivation(TForm* Form) {
  SendMessageW(NativeWindow(Form), WM_ACTIVATE, WA_INACTIVE, 0);
}

void DeliverActivation(TForm* Form) {
  SendMessageW(NativeWindow(Form), WM_ACTIVATE, WA_ACTIVE, 0);
}

void PostToLoop(std::function<void()> Message) {
  // Without its timer the message would never run and the test would wait for it in vain.
  if (!SetTimer(nullptr, 0, 0, RunPosted)) {
    ADD_FAILURE() << "cannot post to the loop: SetTimer refused, " << SystemErrorText(GetLastError());
    return;
  }
  Messages.push_back(std::move(Message));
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
  // Made on the window's thread, before a worker asks for it.
  StepsWindow();
  Messages.clear();
  ResetDeferredEvents();
  // The pointer is the display's, left wherever an earlier test put it: over
  // a field it would show the field's I-beam in place of the screen's cursor.
  SetCursorPos(0, 0);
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

std::optional<int> CursorsSet() {
  return std::nullopt;
}

bool DrawnWithDialogFrame(const TControl* Form) {
  return (GetWindowLongW(NativeWindow(Form), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
}

std::optional<TToldWindow> ToldWindow(const TControl*) {
  return std::nullopt;
}

std::optional<int> ModalFormsTold() {
  return std::nullopt;
}

bool OneMessageAStep() {
  return true;
}

std::optional<int> WindowsLeft() {
  return std::nullopt;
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

void DuringTheCall(const std::function<void()>& Steps) {
  SendMessageTimeoutW(StepsWindow(), RunStepsMessage, 0, reinterpret_cast<LPARAM>(&Steps), SMTO_NORMAL, 5000,
                      nullptr);
}

void SystemClicksFromWorker(TControl* Button) {
  SendMessageTimeoutW(NativeWindow(Button), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, nullptr);
}

void SystemPastesFromWorker(TControl* Edit, const std::string& Text) {
  const std::wstring wide = WideOf(Text);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t))) {
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      SetClipboardData(CF_UNICODETEXT, memory);
      CloseClipboard();
    }
  }
  SendMessageTimeoutW(NativeWindow(Edit), WM_PASTE, 0, 0, SMTO_NORMAL, 5000, nullptr);
}
