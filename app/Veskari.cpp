/*
 * Runs the lookup window between module start and stop, which must enclose it.
 */
#include "app/DnsCall.h"
#include "app/Modules.h"
#include "platform/Forms.h"

int main(int argc, char* argv[]) {
  StartModules(argc, argv);
  Application->Initialize();
  Application->CreateForm(fmDNScall);
  Application->Run();
  StopModules();
  return 0;
}
