// The window system's start-up and shutdown on Win32: the forms' window class
// and the message font. A class the system refuses is the program's end.
// The class has no icon: each form carries the icon of its frame itself
// (Windows.cpp), and a dialog frame has none, which a class icon would give it.
#include "platform/win32/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

const wchar_t FormClassName[] = L"VeskariForm";

HICON ProgramIcon(int WidthMetric, int HeightMetric) {
  const int width = GetSystemMetrics(WidthMetric);
  const int height = GetSystemMetrics(HeightMetric);
  if (auto icon = static_cast<HICON>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, width, height, LR_SHARED)))
    return icon;
  return static_cast<HICON>(LoadImageW(nullptr, SystemResource(IDI_APPLICATION), IMAGE_ICON, width, height, LR_SHARED));
}

bool Native::Startup(const char*, std::string& Failure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, SystemResource(IDC_ARROW));
  // The form paints its own colour (WM_ERASEBKGND).
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = FormClassName;
  if (RegisterClassExW(&windowClass)) return true;
  Failure = "cannot register the window class: " + SystemErrorText(GetLastError());
  return false;
}

void Native::Shutdown() {
  FreeMessageFont();
  UnregisterClassW(FormClassName, GetModuleHandleW(nullptr));
}

// The C++ run-time's default end for an exception nobody catches, in place of
// its own, which links the whole name demangler (46 KB) to name the
// exception's type on a standard error that a windowed program has not.
void __gnu_cxx::__verbose_terminate_handler() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& exception) {
      std::fputs("terminate called after throwing an exception\n  what():  ", stderr);
      std::fputs(exception.what(), stderr);
      std::fputs("\n", stderr);
    } catch (...) {
      std::fputs("terminate called after throwing an exception\n", stderr);
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}
