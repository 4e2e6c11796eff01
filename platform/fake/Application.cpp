// The fake back end's loops: a queue of posted messages, nothing else.
#include "platform/fake/Backend.h"

#include <deque>
#include <utility>

namespace {

std::deque<std::function<void()>> Queue;
bool QuitAsked = false;
std::string Refusal;

}  // namespace

void FakePost(std::function<void()> Message) {
  Queue.push_back(std::move(Message));
}

void FakeResetScreen();
void FakeResetWindows();

void FakeRefuseNext(const std::string& Why) {
  Refusal = Why;
}

// The refusal asked for, once.
bool FakeRefused(std::string& Failure) {
  if (Refusal.empty()) return false;
  Failure = std::exchange(Refusal, std::string());
  return true;
}

void FakeReset() {
  Queue.clear();
  QuitAsked = false;
  Refusal.clear();
  FakeResetScreen();
  FakeResetWindows();
  FakeSetStarterShowState(TShowState::Normal);
}

bool Native::Startup(const char*, std::string& Failure) {
  return !FakeRefused(Failure);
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
