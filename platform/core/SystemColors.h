// What a colour stands for: a fixed red, green and blue, or one of the
// system's colours by its role, which the back end translates into the colour
// the user's scheme or theme gives that role now. The table from the system
// colour's index to its role is the core's, one for both systems.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

enum class TSystemColorRole {
  ScrollBar,
  Desktop,
  ActiveCaption,
  InactiveCaption,
  Menu,
  Window,  // a field's background
  WindowFrame,
  MenuText,
  WindowText,
  CaptionText,
  ActiveBorder,
  InactiveBorder,
  AppWorkspace,
  Highlight,
  HighlightText,
  ButtonFace,
  ButtonShadow,
  GrayText,
  ButtonText,
  InactiveCaptionText,
  ButtonHighlight,
  DarkShadow3D,
  Light3D,
  InfoText,
  InfoBackground,
  HotLight,
  GradientActiveCaption,
  GradientInactiveCaption,
  MenuHighlight,
  MenuBar,
};

struct TRgb {
  std::uint8_t Red, Green, Blue;
  bool operator==(const TRgb&) const = default;
};

struct TColorSource {
  // The system colour's role; none for a fixed colour.
  std::optional<TSystemColorRole> Role;
  // A fixed colour's value; black for a system colour of an index that has
  // no role, as the system answers for one.
  TRgb Rgb;
};

TColorSource ColorSourceOf(TColor Color);
