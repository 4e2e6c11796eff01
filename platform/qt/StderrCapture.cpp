// Stderr into a file in memory (memfd) and back: the real stderr is kept by
// the outermost capture, so that the one line still reaches it from any
// thread (PutBackStderr); what was written meanwhile is read back at the end.
#include "platform/qt/StderrCapture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

namespace {

// Where stderr really goes while it is captured (TStderrCapture); -1 otherwise.
std::atomic<int> RealStderr = -1;

}  // namespace

void PutBackStderr() {
  if (const int real = RealStderr.exchange(-1); real >= 0) dup2(real, STDERR_FILENO);
}

void WriteStderr(const std::string& Text) {
  for (std::size_t at = 0; at < Text.size();) {
    const ssize_t put = write(STDERR_FILENO, Text.data() + at, Text.size() - at);
    if (put <= 0) break;
    at += static_cast<std::size_t>(put);
  }
}

TStderrCapture::TStderrCapture() : FFile(memfd_create("veskari-stderr", MFD_CLOEXEC)) {
  if (FFile < 0) return;
  FPrevious = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (FPrevious < 0 || dup2(FFile, STDERR_FILENO) < 0) {
    Close();
    return;
  }
  int none = -1;
  FOutermost = RealStderr.compare_exchange_strong(none, FPrevious);
}

std::string TStderrCapture::End() {
  if (FPrevious < 0) return "";
  dup2(FPrevious, STDERR_FILENO);
  if (FOutermost) RealStderr = -1;
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  for (off_t at = 0; (got = pread(FFile, buffer, sizeof buffer, at)) > 0; at += got)
    text.append(buffer, static_cast<std::size_t>(got));
  Close();
  return text;
}

void TStderrCapture::Close() {
  if (FFile >= 0) close(FFile);
  if (FPrevious >= 0) close(FPrevious);
  FFile = FPrevious = -1;
}
