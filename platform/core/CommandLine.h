// The command line's words, kept once for every system. Each system's run-time
// file supplies how it reads them and where the executable lies.
#pragma once

#include <string>
#include <vector>

// The words after the program name as the system keeps them, empty ones too.
std::vector<std::string> SystemCommandWords();
// The running executable's full path as the system reports it; "" when it cannot.
std::string ExecutablePath();
// Records Words in place of the system's.
void SetCommandWords(std::vector<std::string> Words);
