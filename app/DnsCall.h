// The lookup window: a name typed into Edit1 is resolved into Edit2, an address
// typed into Edit2 back into Edit1; Esc closes the window and F1 shows the
// help text in the module's message dialog. Its layout is the
// table in DnsCallLayout.
#pragma once

#include "platform/Forms.h"

#include <string>

// What F1 shows.
extern const std::string HelpText;

class TfmDNScall : public TForm {
public:
  explicit TfmDNScall(TComponent* AOwner);

  TButton* Button1;
  TButton* Button2;
  TEdit* Edit1;
  TEdit* Edit2;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Edit1KeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void Edit2KeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
};

extern TfmDNScall* fmDNScall;

void DnsCallStartup();
void DnsCallShutdown();
