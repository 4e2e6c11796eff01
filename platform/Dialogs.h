// The platform's standard message dialog: built from a text and a type, not yet
// shown, with the type's icon and caption and the platform's layout rules.
#pragma once

#include "platform/Forms.h"

#include <string>

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn

class TMessageForm : public TForm {
public:
  explicit TMessageForm(TComponent* AOwner) : TForm(AOwner) {}
};

// The dialog owns, in this order, an Image (none for mtCustom) and a Message label.
// Only the empty button set is supported: the dialog gets no buttons.
TMessageForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// The text's line breaks as the dialog shows them: a lone carriage return breaks the line.
std::string DialogLineBreaks(const std::string& Text);

// The message-box font's units at 96 pixels per inch, scaled with the screen
// as the stored layouts are. The layout's lengths are made of the units at 96
// and each scaled so.
struct TDialogUnits {
  int X;  // average width of the letters A-Z and a-z
  int Y;  // line height
};
TDialogUnits MessageDialogUnits();
