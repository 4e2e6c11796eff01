// The message dialog's font and measures: the system's message-box font,
// measured in a screen device context as the static control will draw it.
#include "platform/win32/Backend.h"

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
  if (HFONT made = CreateFontIndirectW(&font)) ApplyFont(Handle, made);
}

TMessageFontMetrics Native::MessageFontMetrics() {
  const TMeasuringContext context;
  static const wchar_t Letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  GetTextExtentPoint32W(context.Dc(), Letters, 52, &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context.Dc(), &metrics);
  return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
}

TTextSize Native::MeasureMessageText(const std::string& Text, int Width) {
  const TMeasuringContext context;
  // Measured as the static control draws it: its line breaks are "\r\n".
  const std::wstring text = WideOf(WithCrLf(Text));
  RECT box{0, 0, Width, 0};
  DrawTextW(context.Dc(), text.c_str(), static_cast<int>(text.size()), &box,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  return {static_cast<int>(box.right - box.left), static_cast<int>(box.bottom - box.top)};
}
