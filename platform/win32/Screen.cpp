// The screen-wide cursor, the screen's size and the frame metrics, from the system.
#include "platform/win32/Backend.h"

namespace {

TCursor ScreenCursor = crDefault;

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

int Native::ScreenWidth() {
  return GetSystemMetrics(SM_CXSCREEN);
}

int Native::ScreenHeight() {
  return GetSystemMetrics(SM_CYSCREEN);
}

TFrameMetrics Native::FrameMetrics(TBorderStyle Style) {
  const auto [style, exStyle] = FrameStylesOf(Style);
  RECT rect{0, 0, 0, 0};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  const int border = -rect.left;
  return {border, -rect.top - border};
}
