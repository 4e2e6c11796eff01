// The system's GetVersionExA, behind a name of our own: platform/WinApi.h
// declares the same names as <windows.h>, so no unit sees both.
#pragma once

// Record: an OSVERSIONINFOA of platform/WinApi.h (or any record the system
// takes, as its first member says); true when the system filled it.
bool SystemGetVersionExA(void* Record);
