// The socket library's resolver calls, each made so that the program's
// windows stay alive while the resolver works: the system's call runs on a
// worker thread and its host entry is copied into storage of the calling
// thread's, valid until that thread's next call.
#pragma once

#include "platform/WinSock.h"

int WaitingGetHostName(char* Name, int Length);
hostent* WaitingGetHostByName(const char* Name);
hostent* WaitingGetHostByAddr(const char* Address, int Length, int Type);
