#include "tests/core/PostToLoop.h"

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
