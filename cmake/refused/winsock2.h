// Refused above the back ends: only platform/win32 and platform/win32rt see the
// Win32 API. Use the platform's own headers (platform/*.h).
#error "<winsock2.h> is the Win32 API, which only platform/win32* may include"
