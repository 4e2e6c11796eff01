// The system's own calls the snapshot benchmark times against, in a unit of
// their own: tools/Home.h names the platform's version record, which
// <windows.h> declares too.
#pragma once

// Milliseconds of the performance counter.
double NowMs();
// The floor: every entry of the current directory once, the system's own
// data and nothing more; the entries seen, or -1.
long BareListing();
// Makes Dir the current directory; false when the system refuses.
bool EnterDirectory(const char* Dir);
