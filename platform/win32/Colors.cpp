// The core's colours as the system draws them: an RGB colour as it is, a
// system colour by its role's index in the user's scheme as it is now. A form
// keeps its background as a brush of its own and its labels' text colour;
// the window procedures paint with them (Events.cpp).
#include "platform/win32/Backend.h"

namespace {

// The system's colour index for each of the core's roles.
int SystemColorIndexOf(TSystemColorRole Role) {
  switch (Role) {
    case TSystemColorRole::ScrollBar: return COLOR_SCROLLBAR;
    case TSystemColorRole::Desktop: return COLOR_DESKTOP;
    case TSystemColorRole::ActiveCaption: return COLOR_ACTIVECAPTION;
    case TSystemColorRole::InactiveCaption: return COLOR_INACTIVECAPTION;
    case TSystemColorRole::Menu: return COLOR_MENU;
    case TSystemColorRole::Window: return COLOR_WINDOW;
    case TSystemColorRole::WindowFrame: return COLOR_WINDOWFRAME;
    case TSystemColorRole::MenuText: return COLOR_MENUTEXT;
    case TSystemColorRole::WindowText: return COLOR_WINDOWTEXT;
    case TSystemColorRole::CaptionText: return COLOR_CAPTIONTEXT;
    case TSystemColorRole::ActiveBorder: return COLOR_ACTIVEBORDER;
    case TSystemColorRole::InactiveBorder: return COLOR_INACTIVEBORDER;
    case TSystemColorRole::AppWorkspace: return COLOR_APPWORKSPACE;
    case TSystemColorRole::Highlight: return COLOR_HIGHLIGHT;
    case TSystemColorRole::HighlightText: return COLOR_HIGHLIGHTTEXT;
    case TSystemColorRole::ButtonFace: return COLOR_BTNFACE;
    case TSystemColorRole::ButtonShadow: return COLOR_BTNSHADOW;
    case TSystemColorRole::GrayText: return COLOR_GRAYTEXT;
    case TSystemColorRole::ButtonText: return COLOR_BTNTEXT;
    case TSystemColorRole::InactiveCaptionText: return COLOR_INACTIVECAPTIONTEXT;
    case TSystemColorRole::ButtonHighlight: return COLOR_BTNHIGHLIGHT;
    case TSystemColorRole::DarkShadow3D: return COLOR_3DDKSHADOW;
    case TSystemColorRole::Light3D: return COLOR_3DLIGHT;
    case TSystemColorRole::InfoText: return COLOR_INFOTEXT;
    case TSystemColorRole::InfoBackground: return COLOR_INFOBK;
    case TSystemColorRole::HotLight: return COLOR_HOTLIGHT;
    case TSystemColorRole::GradientActiveCaption: return COLOR_GRADIENTACTIVECAPTION;
    case TSystemColorRole::GradientInactiveCaption: return COLOR_GRADIENTINACTIVECAPTION;
    case TSystemColorRole::MenuHighlight: return COLOR_MENUHILIGHT;
    case TSystemColorRole::MenuBar: return COLOR_MENUBAR;
  }
  return COLOR_WINDOWTEXT;
}

}  // namespace

COLORREF ColorRefOf(TColor Color) {
  const TColorSource source = ColorSourceOf(Color);
  if (!source.Role) return RGB(source.Rgb.Red, source.Rgb.Green, source.Rgb.Blue);
  return GetSysColor(SystemColorIndexOf(*source.Role));
}

void Native::SetColor(TNativeControl* Handle, TColor Color) {
  Handle->Color = ColorRefOf(Color);
  // May be refused (the system's drawing objects used up); the form then
  // paints with the device context's own brush in its colour.
  HBRUSH brush = CreateSolidBrush(Handle->Color);
  if (Handle->Brush) DeleteObject(Handle->Brush);
  Handle->Brush = brush;
  if (Handle->Window && IsWindowVisible(Handle->Window))
    RedrawWindow(Handle->Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Native::SetTextColor(TNativeControl* Handle, TColor Color) {
  Handle->TextColor = Color;
  if (Handle->Window && IsWindowVisible(Handle->Window))
    RedrawWindow(Handle->Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
