// The general-purpose tool module: the start-up snapshot Home, the resolver
// functions over the socket library, and the module's start-up (Home, then the
// socket start-up) and shutdown. The functions return plain text and know
// nothing of any window.
#pragma once

#include "platform/WinSock.h"
#include "tools/Home.h"
#include "tools/HostResolution.h"

extern WSADATA WinSockData;

void TEVToolsStartup();
void TEVToolsShutdown();
