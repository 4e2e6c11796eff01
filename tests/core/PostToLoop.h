// A message for the loop the core runs next, on whichever back end is linked:
// how the rows reach a modal form's own loop.
#pragma once

#include <functional>

void PostToLoop(std::function<void()> Message);
// Forgets what a test posted and never had handled.
void DropPostedMessages();
