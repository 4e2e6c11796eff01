/*
 * Each getter reads the owned THome anew and returns a copy, so a result a test keeps doesn't
 * follow later changes.
 */
#include "tests/win32/support/Snapshot.h"

#include "tools/Home.h"

TSnapshot::TSnapshot() : FHome(std::make_unique<THome>()) {}
// Defaulted here because unique_ptr can delete THome only where its type is complete.
TSnapshot::~TSnapshot() = default;

std::string TSnapshot::CurDir() const { return FHome->CurDir; }
std::string TSnapshot::FileMask() const { return FHome->FileMask; }
std::vector<std::string> TSnapshot::Dirs() const { return FHome->Dirs->Items(); }
std::vector<std::string> TSnapshot::Files() const { return FHome->Files->Items(); }
void TSnapshot::SetFileMask(const std::string& Mask) { FHome->SetFileMask(Mask); }
