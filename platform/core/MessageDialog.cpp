#include "platform/Dialogs.h"
#include "platform/core/RawEvents.h"
#include "platform/core/ControlState.h"

#include <algorithm>

namespace {

// A scaled dialog unit, Number * Numerator / Denominator rounded half up (not
// named MulDiv: Windows has its own).
int ScaledUnit(int number, int numerator, int denominator) {
  return (number * numerator * 2 + denominator) / (2 * denominator);
}

const char* StandardCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return nullptr;
}

TSystemIcon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return TSystemIcon::Warning;
    case mtError: return TSystemIcon::Error;
    case mtInformation: return TSystemIcon::Information;
    case mtConfirmation: return TSystemIcon::Question;
    case mtCustom: break;
  }
  return TSystemIcon::None;
}

// What a screen reader says for the icon: its meaning.
const char* IconMeaning(TSystemIcon icon) {
  switch (icon) {
    case TSystemIcon::Warning: return "Warning";
    case TSystemIcon::Error: return "Error";
    case TSystemIcon::Information: return "Information";
    case TSystemIcon::Question: return "Question";
    case TSystemIcon::None: break;
  }
  return "";
}

// The message font's units at 96 pixels per inch, which the dialog's lengths
// are made of there; on a finer screen each length is scaled as the stored
// layouts are, so the dialog is the 96-dpi one made larger, whatever steps
// the font's own sizes take there.
TDialogUnits DesignUnits() {
  const TMessageFontMetrics metrics = Native::MessageFontMetrics();
  return {metrics.LettersWidth / 52, metrics.LineHeight};
}

}  // namespace

std::string DialogLineBreaks(const std::string& Text) {
  std::string result;
  result.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      result += '\n';
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      result += Text[i];
    }
  }
  return result;
}

TDialogUnits MessageDialogUnits() {
  const TDialogUnits design = DesignUnits();
  return {Screen->ScaledFrom96(design.X), Screen->ScaledFrom96(design.Y)};
}

TMessageForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons) {
  auto* form = new TMessageForm(Application);
  form->SetBorderStyle(TBorderStyle::bsDialog);
  Native::SetMessageFont(NativeHandleOf(form));
  const char* caption = StandardCaption(DlgType);
  form->SetCaption(caption ? caption : Application->Title());

  const TDialogUnits units = DesignUnits();
  const int horzMargin = Screen->ScaledFrom96(ScaledUnit(8, units.X, 4));
  const int vertMargin = Screen->ScaledFrom96(ScaledUnit(8, units.Y, 8));
  const int horzSpacing = Screen->ScaledFrom96(ScaledUnit(10, units.X, 4));
  const int vertSpacing = Screen->ScaledFrom96(ScaledUnit(10, units.Y, 8));
  const int buttonHeight = Screen->ScaledFrom96(ScaledUnit(14, units.Y, 8));

  // Wrapped within half the primary monitor's width, and centred on it.
  const TRect monitor = Native::PrimaryMonitor();
  const std::string text = DialogLineBreaks(Msg);
  const TTextSize textSize = Native::MeasureMessageText(text, monitor.Width / 2);
  const TSystemIcon icon = IconOf(DlgType);
  const int iconSize = Native::MessageIconSize();
  int iconTextWidth = textSize.Width;
  int iconTextHeight = textSize.Height;
  if (icon != TSystemIcon::None) {
    iconTextWidth += iconSize + horzSpacing;
    iconTextHeight = std::max(iconTextHeight, iconSize);
  }
  form->SetClientSize(iconTextWidth + 2 * horzMargin, iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin);
  form->SetBounds(monitor.Left + monitor.Width / 2 - form->Width() / 2,
                  monitor.Top + monitor.Height / 2 - form->Height() / 2, form->Width(), form->Height());

  if (icon != TSystemIcon::None) {
    auto* image = new TImage(form, form);
    image->SetName("Image");
    image->SetBounds(horzMargin, vertMargin, iconSize, iconSize);
    image->SetIcon(icon);
    image->SetAccessibleName(IconMeaning(icon));
  }
  auto* message = new TLabel(form, form);
  message->SetName("Message");
  message->SetWordWrap(true);
  message->SetBounds(iconTextWidth - textSize.Width + horzMargin, vertMargin, textSize.Width, textSize.Height);
  message->SetCaption(text);
  return form;
}
