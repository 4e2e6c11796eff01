/*
 * Ties the window's stored layout to its handlers and turns button clicks and key releases into
 * lookups. The constructor loads the layout with a table of handler names, then finds the controls
 * that the handlers read and write. Return in an edit box runs the matching button's click
 * handler, so both routes give the same result.
 */
#include "app/DnsCall.h"

#include "app/DnsCallLayout.h"
#include "dialogs/TevDLG.h"
#include "tools/TEVTools.h"

TfmDNScall* fmDNScall = nullptr;

// Five lines, each ended by a lone carriage return but the last.
const std::string HelpText =
    "Кнопка \"GetHostByName\" выдает IP-адрес машины по \r"
    "символическому имени, указанному справа от нее.\r"
    "Если имя не указано, имеется в виду локальная машина.\r"
    "Кнопка \"GetHostByAddr\" - наоборот, выдает имя машины\r"
    "по ее IP-адресу.  ESC закроет окно.";

TfmDNScall::TfmDNScall(TComponent* AOwner) : TForm(AOwner) {
  using namespace std::placeholders;
  LoadLayout(DnsCallLayout,
             THandlerTable{
                 .Notify = {{"Button1Click", std::bind(&TfmDNScall::Button1Click, this, _1)},
                            {"Button2Click", std::bind(&TfmDNScall::Button2Click, this, _1)}},
                 .Key = {{"Edit1KeyUp", std::bind(&TfmDNScall::Edit1KeyUp, this, _1, _2, _3)},
                         {"Edit2KeyUp", std::bind(&TfmDNScall::Edit2KeyUp, this, _1, _2, _3)},
                         {"FormKeyUp", std::bind(&TfmDNScall::FormKeyUp, this, _1, _2, _3)}},
             });
  // The casts are unchecked, so the layout's control under each name must be of the field's type.
  Button1 = static_cast<TButton*>(FindComponent("Button1"));
  Button2 = static_cast<TButton*>(FindComponent("Button2"));
  Edit1 = static_cast<TEdit*>(FindComponent("Edit1"));
  Edit2 = static_cast<TEdit*>(FindComponent("Edit2"));
}

void TfmDNScall::Button1Click(TObject*) {
  std::string name = Edit1->Text();
  // An empty box is looked up as "Self", while Edit1 itself stays empty.
  if (name.empty()) name = "Self";
  Edit2->SetText(HostToAddress(name));
}

void TfmDNScall::Button2Click(TObject*) {
  // The address goes in as typed, even when empty, and the answer replaces whatever Edit1 held.
  Edit1->SetText(AddressToHost(Edit2->Text()));
}

void TfmDNScall::Edit1KeyUp(TObject* Sender, Word& Key, TShiftState) {
  if (Key == vkReturn) Button1Click(Sender);
}

void TfmDNScall::Edit2KeyUp(TObject* Sender, Word& Key, TShiftState) {
  if (Key == vkReturn) Button2Click(Sender);
}

void TfmDNScall::FormKeyUp(TObject*, Word& Key, TShiftState) {
  if (Key == vkEscape) Close();
  if (Key == vkF1) ShowTypedMessage(HelpText, mtInformation);
}

void DnsCallStartup() {
  KeepStandardCaptions = false;
}

void DnsCallShutdown() {}
