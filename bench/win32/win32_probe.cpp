// The Windows launch benchmark's reference: the lookup window's four controls
// at the same places in a bare Win32 window with nothing of our own, which
// also starts Windows Sockets 1.1 and carries the manifest as veskari.exe does.
#include <windows.h>
#include <winsock.h>

namespace {

// Destroying the window posts WM_QUIT, which ends the loop in main. WM_CLOSE needs no case here,
// because DefWindowProcW answers it by destroying the window.
LRESULT CALLBACK ProbeProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

}  // namespace

int main() {
  WSADATA data;
  WSAStartup(0x0101, &data);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  // RegisterClassExW fails unless cbSize holds the structure's size.
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour given as a class brush must be its index plus one, so that index 0 isn't taken
  // for a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"Win32Probe";
  RegisterClassExW(&windowClass);
  const int width = 253, height = 110;
  // Centred by its outer size: a 1024 by 768 screen gives left (1024 - 253) / 2 = 385 and top 329.
  // Without WS_VISIBLE it stays hidden until the controls are in place.
  HWND window = CreateWindowExW(0, L"Win32Probe", L"Win32 probe", WS_OVERLAPPEDWINDOW,
                                (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                                instance, nullptr);
  // The negative height asks for characters 11 pixels high, not a cell of 11.
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  struct {
    const wchar_t* ClassName;
    const wchar_t* Caption;
    int Left, Top, Width, Height;
    DWORD Style, ExStyle;
  } const controls[] = {
      {L"BUTTON", L"Get Host by Name", 8, 13, 116, 25, BS_PUSHBUTTON | WS_TABSTOP, 0},
      {L"BUTTON", L"Get Host by IP-addr", 8, 41, 115, 25, BS_PUSHBUTTON | WS_TABSTOP, 0},
      {L"EDIT", L"", 132, 16, 100, 21, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
      {L"EDIT", L"", 132, 41, 100, 21, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
  };
  HWND first = nullptr;
  for (const auto& control : controls) {
    HWND child = CreateWindowExW(control.ExStyle, control.ClassName, control.Caption,
                                 WS_CHILD | WS_VISIBLE | control.Style, control.Left, control.Top, control.Width,
                                 control.Height, window, nullptr, instance, nullptr);
    // Controls start with the system font, so each is given this one. FALSE skips a redraw, as the
    // parent is still hidden.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!first) first = child;
  }
  ShowWindow(window, SW_SHOW);
  // Comes after ShowWindow, since activation gives the focus to the window itself.
  SetFocus(first);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // By WM_QUIT the controls that used the font are destroyed.
  DeleteObject(font);
  return 0;
}
