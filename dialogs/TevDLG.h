// The styled message dialog module: a typed message shown modally in the
// platform's standard dialog without buttons, on an aqua background, closed by
// Enter, Esc or a click anywhere on it, and titled with a Russian caption by
// its type unless the platform's captions are to be kept.
#pragma once

#include "platform/Dialogs.h"

#include <array>
#include <cstdint>
#include <string>

// 2 chooses the feminine forms of address, every other value the masculine ones.
extern std::int32_t AddresseeSex;
extern std::array<std::string, 6> MaleAddressForms;
extern std::array<std::string, 6> FemaleAddressForms;
// True keeps the platform's dialog captions; false puts the module's own in their place.
extern bool KeepStandardCaptions;

void ShowTypedMessage(const std::string& Text, TMsgDlgType DlgType);
// The dialog that ShowTypedMessage shows, built and dressed but not yet shown.
TMessageForm* BuildTypedMessage(const std::string& Text, TMsgDlgType DlgType);
std::string RandomAddressForm();
// The module's own caption for a dialog type.
std::string TypedCaption(TMsgDlgType DlgType);

void MessageKeyPress(TObject* Sender, char& Key);
void MessageClick(TObject* Sender);

void TevDLGStartup();
void TevDLGShutdown();
