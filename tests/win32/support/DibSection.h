// A 32-bit top-down DIB section selected into a memory DC, for the tests that
// judge pixels: what is drawn or copied into Dc() is read back exactly, one
// 0x00RRGGBB word a pixel, where a screen-format bitmap would be the
// display's own depth.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

class TDibSection {
public:
  // Like: the device the memory DC is made compatible with (the screen when null).
  TDibSection(int Width, int Height, HDC Like = nullptr) : FWidth(Width), FHeight(Height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    FDc = CreateCompatibleDC(Like);
    FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
    FOld = SelectObject(FDc, FBitmap);
  }
  ~TDibSection() {
    SelectObject(FDc, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDc);
  }
  TDibSection(const TDibSection&) = delete;
  TDibSection& operator=(const TDibSection&) = delete;

  HDC Dc() const { return FDc; }
  // The pixels as 0x00RRGGBB, top row first; the alpha byte is dropped.
  std::vector<DWORD> Pixels() const {
    GdiFlush();
    if (!FBits) return {};
    const auto* words = static_cast<const DWORD*>(FBits);
    std::vector<DWORD> pixels(words, words + static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight));
    for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
    return pixels;
  }

private:
  int FWidth;
  int FHeight;
  HDC FDc = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  void* FBits = nullptr;
};

// A DIB's 0x00RRGGBB as a COLORREF (0x00BBGGRR).
inline COLORREF ColorRefOfDibPixel(DWORD Pixel) {
  return RGB((Pixel >> 16) & 0xFF, (Pixel >> 8) & 0xFF, Pixel & 0xFF);
}
