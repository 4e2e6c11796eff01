// The screen-wide cursor, the primary monitor, the screen's resolution and
// the frame metrics, from the system.
#include "platform/win32/Backend.h"

namespace {

TCursor ScreenCursor = crDefault;

// Before main, so before the first window: a program that says it scales
// itself gets the screen's real pixels per inch, metrics and fonts, where the
// system would otherwise stretch its windows drawn at 96. Only Vista and
// later know the call, so it is looked up rather than imported.
[[maybe_unused]] const bool DpiAware = [] {
  using TSetProcessDpiAware = BOOL(WINAPI*)();
  const auto call = reinterpret_cast<TSetProcessDpiAware>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware")));
  return call && call();
}();

HCURSOR CursorHandleOf(TCursor Cursor) {
  switch (Cursor) {
    case crHourGlass: return LoadCursorW(nullptr, SystemResource(IDC_WAIT));
    case crIBeam: return LoadCursorW(nullptr, SystemResource(IDC_IBEAM));
    default: return LoadCursorW(nullptr, SystemResource(IDC_ARROW));
  }
}

}  // namespace

bool SetScreenCursorFor(HWND) {
  if (ScreenCursor == crDefault) return false;
  ::SetCursor(CursorHandleOf(ScreenCursor));
  return true;
}

void Native::SetCursor(TCursor Cursor) {
  ScreenCursor = Cursor;
  if (Cursor != crDefault) {
    // At once: the lookup that follows keeps the loop from answering WM_SETCURSOR.
    ::SetCursor(CursorHandleOf(Cursor));
    return;
  }
  // Back to each window's own cursor: the one under the pointer chooses it again.
  POINT point;
  HWND window = GetCursorPos(&point) ? WindowFromPoint(point) : nullptr;
  if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(hit, WM_MOUSEMOVE));
  } else {
    ::SetCursor(CursorHandleOf(crArrow));
  }
}

// The primary monitor lies at the origin of the screen's coordinates. Its
// whole rectangle, not its work area: the size SM_CXSCREEN and SM_CYSCREEN
// give, by which the system's own forms centre.
TRect Native::PrimaryMonitor() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
    return {static_cast<int>(info.rcMonitor.left), static_cast<int>(info.rcMonitor.top),
            static_cast<int>(info.rcMonitor.right - info.rcMonitor.left),
            static_cast<int>(info.rcMonitor.bottom - info.rcMonitor.top)};
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int Native::PixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

TFrameMetrics Native::FrameMetrics(TBorderStyle Style) {
  const auto [style, exStyle] = FrameStylesOf(FrameDressingOf(Style));
  RECT rect{0, 0, 0, 0};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  const int border = -rect.left;
  return {border, -rect.top - border};
}
