// The fake back end's loops: a queue of posted messages, nothing else.
#include "platform/fake/Backend.h"

#include <deque>

namespace {

std::deque<std::function<void()>> Queue;
bool QuitAsked = false;

}  // namespace

void FakePost(std::function<void()> Message) {
  Queue.push_back(std::move(Message));
}

void FakeResetScreen();
void FakeResetWindows();

void FakeReset() {
  Queue.clear();
  QuitAsked = false;
  FakeResetScreen();
  FakeResetWindows();
}

bool Native::Startup(const char*, std::string&) {
  return true;
}

void Native::Shutdown() {
  Queue.clear();
}

void Native::RunLoop() {
  QuitAsked = false;
  while (!QuitAsked && HandleMessage()) {
  }
}

void Native::QuitLoop() {
  QuitAsked = true;
}

// With nothing left to handle, a loop would wait for ever: it ends instead.
bool Native::HandleMessage() {
  if (Queue.empty()) return false;
  std::function<void()> message = std::move(Queue.front());
  Queue.pop_front();
  message();
  return true;
}

void Native::ProcessMessages() {
  while (!Queue.empty()) HandleMessage();
}
