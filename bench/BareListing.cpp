#include "bench/BareListing.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace {

// The kernel's record, as getdents64 lays it out.
struct TLinuxDirent64 {
  unsigned long long Ino;
  long long Off;
  unsigned short RecLen;
  unsigned char Type;
  char Name[];
};

}  // namespace

long BareListing(const char* Dir) {
  const int fd = open(Dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // As large a buffer as the C library's readdir uses at least, so that the
  // floor is never raised by more system calls than it needs.
  static std::vector<char> buffer(1 << 16);
  long entries = 0;
  for (;;) {
    const long got = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
    if (got < 0) {
      entries = -1;
      break;
    }
    if (got == 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const TLinuxDirent64*>(buffer.data() + at);
      ++entries;
      at += entry->RecLen;
    }
  }
  close(fd);
  return entries;
}
