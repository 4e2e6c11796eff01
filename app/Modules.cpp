/*
 * Brings the modules up and takes them down around the program's run.
 */
#include "app/Modules.h"

#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "platform/Forms.h"
#include "tools/TEVTools.h"

void StartModules(int& argc, char** argv) {
  PlatformStartup(argc, argv);
  TEVToolsStartup();
  TevDLGStartup();
  DnsCallStartup();
}

void StopModules() {
  Application->DestroyForms();
  // DestroyForms has ended the window, so the global must not keep its address.
  fmDNScall = nullptr;
  DnsCallShutdown();
  TevDLGShutdown();
  TEVToolsShutdown();
  PlatformShutdown();
}
