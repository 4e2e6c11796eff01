// The core's colours as Qt draws them: an RGB colour as it is, a system
// colour from the application's palette as it is now, by the palette's entry
// for the role. A form's background and its labels' text go on its widget's
// palette; a change of the application's palette reaches the core through
// the forms' widgets (Windows.cpp), and the core sets the colours anew.
#include "platform/qt/Backend.h"

#include "platform/core/SystemColors.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <utility>

namespace {

// Where the application's palette keeps the colour of each of the core's
// roles. Qt has no captions, borders, menus or desktop of its own to colour:
// those take the palette's nearest kin (highlight for a caption, the button's
// shades for borders and 3D edges, the window's for menus).
std::pair<QPalette::ColorGroup, QPalette::ColorRole> PaletteEntryOf(TSystemColorRole Role) {
  using R = QPalette;
  switch (Role) {
    case TSystemColorRole::ScrollBar: return {R::Active, R::Button};
    case TSystemColorRole::Desktop: return {R::Active, R::Dark};
    case TSystemColorRole::ActiveCaption: return {R::Active, R::Highlight};
    case TSystemColorRole::InactiveCaption: return {R::Inactive, R::Highlight};
    case TSystemColorRole::Menu: return {R::Active, R::Window};
    case TSystemColorRole::Window: return {R::Active, R::Base};
    case TSystemColorRole::WindowFrame: return {R::Active, R::Shadow};
    case TSystemColorRole::MenuText: return {R::Active, R::WindowText};
    case TSystemColorRole::WindowText: return {R::Active, R::WindowText};
    case TSystemColorRole::CaptionText: return {R::Active, R::HighlightedText};
    case TSystemColorRole::ActiveBorder: return {R::Active, R::Button};
    case TSystemColorRole::InactiveBorder: return {R::Inactive, R::Button};
    case TSystemColorRole::AppWorkspace: return {R::Active, R::Mid};
    case TSystemColorRole::Highlight: return {R::Active, R::Highlight};
    case TSystemColorRole::HighlightText: return {R::Active, R::HighlightedText};
    case TSystemColorRole::ButtonFace: return {R::Active, R::Button};
    case TSystemColorRole::ButtonShadow: return {R::Active, R::Dark};
    case TSystemColorRole::GrayText: return {R::Disabled, R::Text};
    case TSystemColorRole::ButtonText: return {R::Active, R::ButtonText};
    case TSystemColorRole::InactiveCaptionText: return {R::Inactive, R::HighlightedText};
    case TSystemColorRole::ButtonHighlight: return {R::Active, R::Light};
    case TSystemColorRole::DarkShadow3D: return {R::Active, R::Shadow};
    case TSystemColorRole::Light3D: return {R::Active, R::Midlight};
    case TSystemColorRole::InfoText: return {R::Active, R::ToolTipText};
    case TSystemColorRole::InfoBackground: return {R::Active, R::ToolTipBase};
    case TSystemColorRole::HotLight: return {R::Active, R::Link};
    case TSystemColorRole::GradientActiveCaption: return {R::Active, R::Highlight};
    case TSystemColorRole::GradientInactiveCaption: return {R::Inactive, R::Highlight};
    case TSystemColorRole::MenuHighlight: return {R::Active, R::Highlight};
    case TSystemColorRole::MenuBar: return {R::Active, R::Window};
  }
  return {R::Active, R::WindowText};
}

QColor QtColorOf(TColor Color) {
  const TColorSource source = ColorSourceOf(Color);
  if (!source.Role) return QColor(source.Rgb.Red, source.Rgb.Green, source.Rgb.Blue);
  const auto [group, role] = PaletteEntryOf(*source.Role);
  return QApplication::palette().color(group, role);
}

// A form's background and its labels' text on the application's palette as
// it is now; its controls inherit the rest of that palette.
void ApplyColors(const TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  if (!widget) return;
  QPalette palette = QApplication::palette(widget);
  palette.setColor(QPalette::Window, QtColorOf(Handle->Color));
  palette.setColor(QPalette::WindowText, QtColorOf(Handle->TextColor));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

void Native::SetColor(TNativeControl* Handle, TColor Color) {
  Handle->Color = Color;
  ApplyColors(Handle);
}

void Native::SetTextColor(TNativeControl* Handle, TColor Color) {
  Handle->TextColor = Color;
  ApplyColors(Handle);
}
