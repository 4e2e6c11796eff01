// THome: what the program found around it at start-up: the executable's
// directory, the current directory and what it holds, the command line, the
// settings file's name (never opened) and the system's version.
#pragma once

#include "platform/Classes.h"
#include "platform/WinApi.h"

#include <memory>
#include <string>

class THome : public TObject {
public:
  THome();
  ~THome() override;
  THome(const THome&) = delete;
  THome& operator=(const THome&) = delete;

  // Refills Files from CurDir as recorded, whatever the current directory is now.
  void SetFileMask(const std::string& Mask);

  OSVERSIONINFOA OSVersion{};
  bool IsNT = false;
  std::string FileMask;
  std::string ExeDir;
  std::string CurDir;
  std::unique_ptr<TStringList> Files;
  std::unique_ptr<TStringList> Dirs;
  std::unique_ptr<TStringList> Params;
  std::string IniName;

private:
  void ScanCurDir();
};

extern THome* Home;

// The running executable's directory; for a program in the root, the root
// with its delimiter: "/" on Linux, "C:\" (the drive's) on Windows.
std::string ExeDirectory();
