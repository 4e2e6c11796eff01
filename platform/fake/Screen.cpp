// The fake screen, cursor, frame and message font.
#include "platform/fake/Backend.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace {

// These values are all the state kept here. Queries read them afresh, so a change shows at the
// next call, and FakeResetScreen must restore each one.
TCursor Cursor = crDefault;
int CursorsSet = 0;
TRect Primary{0, 0, FakeScreenWidth, FakeScreenHeight};
int ScreenPixelsPerInch = 96;
int Scheme = 0;

}  // namespace

TCursor FakeCursor() {
  return Cursor;
}

int FakeCursorsSet() {
  return CursorsSet;
}

void Native::SetCursor(TCursor Value) {
  Cursor = Value;
  // Counts each call, even one that sets the cursor already shown.
  ++CursorsSet;
}

void FakeSetScreen(const TRect& PrimaryMonitor, int PixelsPerInch) {
  Primary = PrimaryMonitor;
  ScreenPixelsPerInch = PixelsPerInch;
}

TRect Native::PrimaryMonitor() {
  return Primary;
}

int Native::PixelsPerInch() {
  return ScreenPixelsPerInch;
}

TFrameMetrics Native::FrameMetrics(TBorderStyle Style) {
  return FixedFrameMetrics(Style);
}

// The message icons grow with the screen's resolution, as Windows draws them.
int Native::MessageIconSize() {
  // Multiplying first keeps the fraction: at 120 pixels per inch, 32 * 120 / 96 gives 40, while
  // 120 / 96 alone would round down to 1.
  return 32 * ScreenPixelsPerInch / 96;
}

TMessageFontMetrics Native::MessageFontMetrics() {
  return {52 * FakeCharWidth, FakeLineHeight};
}

// Words fill a line up to Width; a word wider than a line stands alone on its own.
TTextSize Native::MeasureMessageText(const std::string& Text, int Width) {
  const auto widthOf = [](const std::string& s) {
    int characters = 0;
    // Steps by whole characters, not bytes; the minimum of one keeps the loop moving.
    for (std::size_t i = 0; i < s.size(); i += std::max<std::size_t>(1, CharLength(s, i))) ++characters;
    return characters * FakeCharWidth;
  };
  int lines = 0;
  int widest = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = Text.find('\n', start);
    const std::string paragraph = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    std::size_t at = 0;
    ++lines;
    // The <= lets an empty paragraph, or a trailing space, take one last pass with an empty word.
    while (at <= paragraph.size()) {
      const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
      const std::string word = paragraph.substr(at, space - at);
      const std::string joined = line.empty() ? word : line + " " + word;
      // With Width 30, "ab cd ef" keeps "ab cd" (exactly 30) and wraps "ef", giving {30, 26}.
      if (!line.empty() && widthOf(joined) > Width) {
        widest = std::max(widest, widthOf(line));
        ++lines;
        line = word;
      } else {
        line = joined;
      }
      at = space + 1;
    }
    // The wrap branch measures only lines it closes, so the paragraph's last is measured here.
    widest = std::max(widest, widthOf(line));
    // Text ending in a newline thus counts one more, empty line.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {widest, lines * FakeLineHeight};
}

TRgb FakeSchemeColor(TSystemColorRole Role) {
  const int role = static_cast<int>(Role);
  // The scheme's number is the green byte, so it repeats after 256 changes.
  return {static_cast<std::uint8_t>(role), static_cast<std::uint8_t>(Scheme), 0x80};
}

void FakeChangeScheme() {
  ++Scheme;
}

TRgb DrawnColorOf(TColor Color) {
  const TColorSource source = ColorSourceOf(Color);
  return source.Role ? FakeSchemeColor(*source.Role) : source.Rgb;
}

void FakeResetScreen() {
  Scheme = 0;
  Cursor = crDefault;
  CursorsSet = 0;
  FakeSetScreen({0, 0, FakeScreenWidth, FakeScreenHeight}, 96);
}
