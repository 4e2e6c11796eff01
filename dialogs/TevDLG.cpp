/*
 * Builds a message dialog without buttons, shows it and frees it once its modal loop ends. The key
 * and click handlers are plain functions that find their dialog from the sender and end the loop
 * by setting a modal result. The address forms and the caption switch are read while the dialog is
 * built, so changing them later leaves an open dialog as it is.
 */
#include "dialogs/TevDLG.h"

#include "platform/Random.h"

std::int32_t AddresseeSex = 0;
std::array<std::string, 6> MaleAddressForms = {"голубчик", "уважаемый", "сударь",
                                               "мужчина", "почтеннейший", "любимый Вы наш"};
std::array<std::string, 6> FemaleAddressForms = {"голубушка", "уважаемая", "сударыня",
                                                 "барышня", "почтеннейшая", "любимая Вы наша"};
bool KeepStandardCaptions = true;

namespace {

// The handlers act on the dialog, whichever of its controls the event came from.
TForm* DialogOf(TObject* Sender) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return nullptr;
  if (auto* form = dynamic_cast<TForm*>(control)) return form;
  return control->ParentForm();
}

}  // namespace

std::string RandomAddressForm() {
  // The bound must match the length of both arrays, since the index is used unchecked.
  const int index = Random(6);
  return AddresseeSex == 2 ? FemaleAddressForms[index] : MaleAddressForms[index];
}

std::string TypedCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return "Предупреждение :";
    case mtError: return "Ошибка :";
    case mtInformation: return "К Вашему сведению :";
    case mtConfirmation: return "Послушайте, " + RandomAddressForm() + " :";
    case mtCustom: break;
  }
  return Application->Title();
}

void MessageKeyPress(TObject* Sender, char& Key) {
  TForm* dialog = DialogOf(Sender);
  if (!dialog) return;
  // Enter and Esc give different results, but ShowTypedMessage drops them, so either just ends the
  // loop.
  if (Key == 13) dialog->SetModalResult(mrOk);
  else if (Key == 27) dialog->SetModalResult(mrNo);
}

void MessageClick(TObject* Sender) {
  if (TForm* dialog = DialogOf(Sender)) dialog->SetModalResult(mrOk);
}

TMessageForm* BuildTypedMessage(const std::string& Text, TMsgDlgType DlgType) {
  TMessageForm* dialog = CreateMessageDialog(Text, DlgType, 0);
  dialog->SetColor(clAqua);
  dialog->OnKeyPress = MessageKeyPress;
  dialog->OnClick = MessageClick;
  // A click on the icon or the label has that control as its sender, so the form's own handler is
  // not enough.
  for (int i = 0; i < dialog->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(dialog->Components(i))) control->OnClick = MessageClick;
  if (!KeepStandardCaptions) dialog->SetCaption(TypedCaption(DlgType));
  // No button row: the band kept for it goes, 40 pixels at 96 per inch and
  // as many more as the screen's are finer; the top edge stays where it was.
  dialog->SetBounds(dialog->Left(), dialog->Top(), dialog->Width(), dialog->Height() - Screen->ScaledFrom96(40));
  return dialog;
}

void ShowTypedMessage(const std::string& Text, TMsgDlgType DlgType) {
  TMessageForm* dialog = BuildTypedMessage(Text, DlgType);
  dialog->ShowModal();
  delete dialog;
}

void TevDLGStartup() {}

void TevDLGShutdown() {
  // Leaves six empty strings, so a later RandomAddressForm still finds an element but returns
  // empty text.
  MaleAddressForms = {};
  FemaleAddressForms = {};
}
