#include "dialogs/TevDLG.h"

std::int32_t AddresseeSex = 0;
bool KeepStandardCaptions = true;

void TevDLGStartup() {}

void TevDLGShutdown() {}
