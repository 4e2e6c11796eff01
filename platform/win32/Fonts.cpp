// The font a form asks for, as the system can draw it at the screen's
// resolution. A raster face ("MS Sans Serif") exists at a few sizes only;
// asked for another, the system draws its nearest size, or a multiple of one
// with the letters spaced apart. There a scalable face of the same design is
// drawn instead, chosen by measuring: of the faces of that design the system
// has, the one whose advance widths come closest to the raster face's nearest
// size scaled to the asked height. Each choice is made once.
#include "platform/win32/Backend.h"

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// Scalable faces drawn to the metrics of the classic sans-serif raster face.
constexpr const wchar_t* ScalableFaces[] = {L"Microsoft Sans Serif", L"Tahoma", L"Liberation Sans", L"Arial"};

// The characters measured: printable ASCII.
constexpr UINT FirstMeasured = 32;
constexpr UINT LastMeasured = 126;

LOGFONTW LogFontOf(const std::wstring& Face, int Height) {
  LOGFONTW font{};
  font.lfHeight = Height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynW(font.lfFaceName, Face.c_str(), LF_FACESIZE);
  return font;
}

// A font as the system realises it in a screen context: its face, metrics and advance widths.
struct TRealised {
  std::wstring Face;
  TEXTMETRICW Metrics{};
  std::vector<INT> Widths;
  bool Scalable() const { return (Metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0; }
  int CharacterHeight() const { return static_cast<int>(Metrics.tmHeight - Metrics.tmInternalLeading); }
};

bool Realise(HDC Dc, const LOGFONTW& Font, TRealised& Out) {
  HFONT font = CreateFontIndirectW(&Font);
  if (!font) return false;
  HGDIOBJ old = SelectObject(Dc, font);
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(Dc, LF_FACESIZE, face);
  Out.Face = face;
  GetTextMetricsW(Dc, &Out.Metrics);
  Out.Widths.assign(LastMeasured - FirstMeasured + 1, 0);
  const bool measured = GetCharWidth32W(Dc, FirstMeasured, LastMeasured, Out.Widths.data()) != FALSE;
  SelectObject(Dc, old);
  DeleteObject(font);
  return measured;
}

int CALLBACK AddRasterSize(const LOGFONTW*, const TEXTMETRICW* Metrics, DWORD Type, LPARAM Param) {
  if (Type & RASTER_FONTTYPE)
    reinterpret_cast<std::vector<int>*>(Param)->push_back(
        static_cast<int>(Metrics->tmHeight - Metrics->tmInternalLeading));
  return 1;
}

// Whether the raster face has a size of its own within a pixel of the asked character height.
bool HasRasterSize(HDC Dc, const std::wstring& Face, int CharacterHeight) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, Face.c_str(), LF_FACESIZE);
  std::vector<int> sizes;
  EnumFontFamiliesExW(Dc, &wanted, AddRasterSize, reinterpret_cast<LPARAM>(&sizes), 0);
  for (const int size : sizes)
    if (std::abs(size - CharacterHeight) <= 1) return true;
  return false;
}

LOGFONTW FontToDraw(HDC Dc, const std::wstring& Face, int Height) {
  const LOGFONTW asked = LogFontOf(Face, Height);
  TRealised raster;
  if (!Realise(Dc, asked, raster) || raster.Scalable() || lstrcmpiW(raster.Face.c_str(), Face.c_str()) != 0)
    return asked;
  const int wantedHeight = Height < 0 ? -Height : raster.CharacterHeight();
  if (HasRasterSize(Dc, Face, wantedHeight) || raster.CharacterHeight() <= 0) return asked;
  // The raster face's widths, scaled from the size the system gave to the asked one.
  const double scale = static_cast<double>(wantedHeight) / raster.CharacterHeight();
  LOGFONTW best = asked;
  double bestError = 0;
  bool found = false;
  for (const wchar_t* face : ScalableFaces) {
    const LOGFONTW candidate = LogFontOf(face, Height);
    TRealised drawn;
    if (!Realise(Dc, candidate, drawn) || !drawn.Scalable() || lstrcmpiW(drawn.Face.c_str(), face) != 0) continue;
    double error = 0;
    for (std::size_t i = 0; i < drawn.Widths.size(); ++i) {
      const double difference = drawn.Widths[i] - raster.Widths[i] * scale;
      error += difference < 0 ? -difference : difference;
    }
    if (!found || error < bestError) {
      best = candidate;
      bestError = error;
      found = true;
    }
  }
  return best;
}

}  // namespace

HFONT CreateDrawnFont(const std::string& Face, int Height) {
  static std::map<std::pair<std::wstring, int>, LOGFONTW> chosen;
  const std::wstring face = WideOf(Face).substr(0, LF_FACESIZE - 1);
  auto known = chosen.find({face, Height});
  if (known == chosen.end()) {
    HDC screen = GetDC(nullptr);
    if (!screen) {
      const LOGFONTW asked = LogFontOf(face, Height);
      return CreateFontIndirectW(&asked);
    }
    known = chosen.emplace(std::pair{face, Height}, FontToDraw(screen, face, Height)).first;
    ReleaseDC(nullptr, screen);
  }
  return CreateFontIndirectW(&known->second);
}
