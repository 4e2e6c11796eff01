// The program's modules, started in dependency order and shut down in reverse:
// the platform, TEVTools, TevDLG, DnsCall.
#pragma once

void StartModules(int& argc, char** argv);
// Destroys the windows, then shuts the modules down.
void StopModules();
