// The message dialog's font and measures: the system's message-box font,
// measured in a screen device context as the static control will draw it.
#include "platform/win32/Backend.h"

#include <algorithm>
#include <cstddef>

namespace {

HFONT SharedMessageFont = nullptr;

LOGFONTW MessageLogFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return metrics.lfMessageFont;
  // Systems before Vista know the record without its last field.
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return metrics.lfMessageFont;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  return font;
}

// A screen device context with the message font selected, for measuring.
class TMeasuringContext {
public:
  // Without a screen device context the dialog cannot be laid out.
  TMeasuringContext() : FDc(GetDC(nullptr)) {
    if (!FDc) PlatformFailure("cannot measure the message text: the system gives no screen device context");
    FOld = SelectObject(FDc, MessageFont());
  }
  ~TMeasuringContext() {
    SelectObject(FDc, FOld);
    ReleaseDC(nullptr, FDc);
  }
  TMeasuringContext(const TMeasuringContext&) = delete;
  TMeasuringContext& operator=(const TMeasuringContext&) = delete;
  HDC Dc() const { return FDc; }

private:
  HDC FDc;
  HGDIOBJ FOld = nullptr;
};

// Where the text's pixels end when drawn into a box Width wide: some sizes
// of a face (Wine's Tahoma at 120 pixels per inch) are drawn wider than the
// advances that measure them, and a label as wide as those advances would
// lose the last letters of its longest line.
int DrawnRight(HDC Dc, const std::wstring& Text, int Width, int Height, UINT Flags) {
  if (Width <= 0 || Height <= 0) return 0;
  const int canvas = Width + Height;  // room for any overhang
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas;
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(Dc);
  HBITMAP bitmap = memory ? CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  int right = 0;
  if (bitmap && bits) {
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(Dc, OBJ_FONT));
    const RECT all{0, 0, canvas, Height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    RECT box{0, 0, Width, Height};
    DrawTextW(memory, Text.c_str(), static_cast<int>(Text.size()), &box, Flags | DT_NOCLIP);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < Height; ++y)
      for (int x = canvas - 1; x >= right; --x)
        if ((pixels[y * canvas + x] & 0xFFFFFF) != 0xFFFFFF) {
          right = x + 1;
          break;
        }
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  return right;
}

}  // namespace

HFONT MessageFont() {
  if (!SharedMessageFont) {
    const LOGFONTW font = MessageLogFont();
    SharedMessageFont = CreateFontIndirectW(&font);
  }
  // Refused (the system's drawing objects used up): the stock font measures
  // as the dialog's label then draws.
  return SharedMessageFont ? SharedMessageFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void FreeMessageFont() {
  if (SharedMessageFont) DeleteObject(SharedMessageFont);
  SharedMessageFont = nullptr;
}

void Native::SetMessageFont(TNativeControl* Handle) {
  const LOGFONTW font = MessageLogFont();
  // Refused, the dialog keeps the font it draws with.
  if (HFONT made = CreateFontIndirectW(&font)) {
    ApplyFont(Handle, made);
    Handle->FontName.clear();
  }
}

// The size LoadIcon gives the system's icons, which grows with the resolution.
int Native::MessageIconSize() {
  return GetSystemMetrics(SM_CXICON);
}

// The system scales the message font's height with the screen (-11 at 96,
// -22 at 192), but its line height and letters grow by their own steps (13,
// then 27, not 26): measured at the 96-dpi height, the units it gives scale
// as every other length of the dialog.
TMessageFontMetrics Native::MessageFontMetrics() {
  const TMeasuringContext context;
  const int pixelsPerInch = Native::PixelsPerInch();
  HFONT atDesign = nullptr;
  if (pixelsPerInch != 96) {
    LOGFONTW font = MessageLogFont();
    font.lfHeight = MulDiv(font.lfHeight, 96, pixelsPerInch);
    font.lfWidth = MulDiv(font.lfWidth, 96, pixelsPerInch);
    atDesign = CreateFontIndirectW(&font);
  }
  // Refused, the font as drawn measures; the dialog is then a little larger.
  const HGDIOBJ old = atDesign ? SelectObject(context.Dc(), atDesign) : nullptr;
  static const wchar_t Letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  GetTextExtentPoint32W(context.Dc(), Letters, 52, &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context.Dc(), &metrics);
  if (atDesign) {
    SelectObject(context.Dc(), old);
    DeleteObject(atDesign);
  }
  return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
}

TTextSize Native::MeasureMessageText(const std::string& Text, int Width) {
  const TMeasuringContext context;
  // Measured as the static control draws it: with its line breaks, and the
  // flags of a word-wrapped label without prefixes.
  const std::wstring text = WideOf(WithCrBreaks(Text));
  constexpr UINT Flags = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX;
  RECT box{0, 0, Width, 0};
  DrawTextW(context.Dc(), text.c_str(), static_cast<int>(text.size()), &box, Flags | DT_CALCRECT);
  const int width = static_cast<int>(box.right - box.left), height = static_cast<int>(box.bottom - box.top);
  return {std::max(width, DrawnRight(context.Dc(), text, width, height, Flags)), height};
}
