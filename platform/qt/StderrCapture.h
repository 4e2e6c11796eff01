// What the libraries under Qt write to stderr while the toolkit starts, taken
// into memory: libxcb and libwayland write there directly, where Qt's message
// handler never sees it. The start keeps it with Qt's held messages
// (StartupMessages.h) or writes it out.
#pragma once

#include <string>

// While one lives, stderr goes to a file in memory: libxcb and libwayland
// write there directly, where Qt's message handler never sees it. The
// outermost keeps the real stderr where NoDisplay finds it.
class TStderrCapture {
public:
  TStderrCapture();
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;
  ~TStderrCapture() { End(); }

  // Puts stderr back; what was written meanwhile.
  std::string End();

private:
  void Close();
  int FFile;
  int FPrevious = -1;
  bool FOutermost = false;
};

// Stderr where it really goes again, a capture or not, for the one line.
void PutBackStderr();
// Text written whole to stderr as it goes now.
void WriteStderr(const std::string& Text);
