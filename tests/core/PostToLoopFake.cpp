#include "platform/fake/Backend.h"
#include "tests/core/PostToLoop.h"

void PostToLoop(std::function<void()> Message) {
  FakePost(std::move(Message));
}

void DropPostedMessages() {
  FakeReset();
}
