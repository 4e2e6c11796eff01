// What the module tests of both systems look at between the program's steps:
// the modules' own state, read the same way on each.
#pragma once

#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "tools/Home.h"
#include "tools/TEVTools.h"

struct TSeen {
  bool KeepStandardCaptions = false;
  bool HomeExists = false;
  bool ApplicationExists = false;
  bool AddressFormsHeld = false;
  Word SocketVersion = 0;
};

inline TSeen Look() {
  return {KeepStandardCaptions, Home != nullptr, Application != nullptr, !MaleAddressForms[0].empty(),
          WinSockData.wVersion};
}
