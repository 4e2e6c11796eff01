#include "platform/core/SystemColors.h"

#include <array>

namespace {

using enum TSystemColorRole;

// By the system colour's index; 25 is the one index the system leaves unused.
constexpr std::array<std::optional<TSystemColorRole>, 31> RoleOfIndex{
    ScrollBar,       Desktop,       ActiveCaption,   InactiveCaption,     Menu,
    Window,          WindowFrame,   MenuText,        WindowText,          CaptionText,
    ActiveBorder,    InactiveBorder, AppWorkspace,   Highlight,           HighlightText,
    ButtonFace,      ButtonShadow,  GrayText,        ButtonText,          InactiveCaptionText,
    ButtonHighlight, DarkShadow3D,  Light3D,         InfoText,            InfoBackground,
    std::nullopt,    HotLight,      GradientActiveCaption, GradientInactiveCaption, MenuHighlight,
    MenuBar,
};

}  // namespace

TColorSource ColorSourceOf(TColor Color) {
  const auto value = static_cast<std::uint32_t>(Color);
  if (Color & clSystemColor) {
    const std::uint32_t index = value & 0x7FFFFFFFu;
    if (index < RoleOfIndex.size() && RoleOfIndex[index]) return {RoleOfIndex[index], {0, 0, 0}};
    return {std::nullopt, {0, 0, 0}};
  }
  return {std::nullopt,
          {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
           static_cast<std::uint8_t>((value >> 16) & 0xFF)}};
}
