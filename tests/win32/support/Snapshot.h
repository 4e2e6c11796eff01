// The start-up snapshot THome seen through plain values, for test units that
// see the system's headers: tools/Home.h names the platform's own version
// record, which <windows.h> declares too, so no unit includes both.
#pragma once

#include <memory>
#include <string>
#include <vector>

class THome;

class TSnapshot {
public:
  // A THome made in the current directory.
  TSnapshot();
  ~TSnapshot();
  TSnapshot(const TSnapshot&) = delete;
  TSnapshot& operator=(const TSnapshot&) = delete;

  std::string CurDir() const;
  std::string FileMask() const;
  std::vector<std::string> Dirs() const;
  std::vector<std::string> Files() const;
  void SetFileMask(const std::string& Mask);

private:
  std::unique_ptr<THome> FHome;
};
