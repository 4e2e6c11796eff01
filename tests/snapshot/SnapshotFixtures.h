// Real fixtures for the snapshot tests: temporary directories with real
// entries, and guards that put the current directory and the environment back.
#pragma once

#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class TTempDir {
public:
  TTempDir() {
    std::string pattern = (fs::temp_directory_path() / "veskari-snapshot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    // The canonical form is what the system reports for a current directory.
    FPath = fs::canonical(pattern);
  }
  ~TTempDir() {
    std::error_code error;
    // Read-only directories must be writable again to be emptied by a non-root user.
    for (auto it = fs::recursive_directory_iterator(FPath, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
      if (it->is_directory(error) && !it->is_symlink(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(FPath, error);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const fs::path& Path() const { return FPath; }

private:
  fs::path FPath;
};

class TCurrentDirGuard {
public:
  TCurrentDirGuard() : FSaved(fs::current_path()) {}
  ~TCurrentDirGuard() { fs::current_path(FSaved); }
  TCurrentDirGuard(const TCurrentDirGuard&) = delete;
  TCurrentDirGuard& operator=(const TCurrentDirGuard&) = delete;

private:
  fs::path FSaved;
};

class TEnvGuard {
public:
  explicit TEnvGuard(const char* Name) : FName(Name) {
    if (const char* value = std::getenv(Name)) FSaved = value;
  }
  ~TEnvGuard() {
    if (FSaved) setenv(FName, FSaved->c_str(), 1);
    else unsetenv(FName);
  }
  TEnvGuard(const TEnvGuard&) = delete;
  TEnvGuard& operator=(const TEnvGuard&) = delete;

private:
  const char* FName;
  std::optional<std::string> FSaved;
};

// Names Locale in LC_ALL and makes it the process's own too (setlocale), as a
// toolkit that takes the user's locale would; both are put back afterwards.
class TProcessLocale {
public:
  explicit TProcessLocale(const char* Locale) : FSaved(setlocale(LC_ALL, nullptr)), FLcAll("LC_ALL") {
    setenv("LC_ALL", Locale, 1);
    setlocale(LC_ALL, "");
  }
  ~TProcessLocale() { setlocale(LC_ALL, FSaved.c_str()); }
  TProcessLocale(const TProcessLocale&) = delete;
  TProcessLocale& operator=(const TProcessLocale&) = delete;

private:
  std::string FSaved;
  TEnvGuard FLcAll;
};

inline void MakeFile(const fs::path& Path, fs::perms Mode = fs::perms::owner_read | fs::perms::owner_write) {
  std::ofstream(Path) << "x";
  fs::permissions(Path, Mode);
}

inline void MakeDir(const fs::path& Path, fs::perms Mode = fs::perms::owner_all) {
  fs::create_directory(Path);
  fs::permissions(Path, Mode);
}

inline void MakeFifo(const fs::path& Path, mode_t Mode = 0600) {
  ASSERT_EQ(mkfifo(Path.c_str(), Mode), 0) << std::strerror(errno);
}

inline void MakeSocket(const fs::path& Path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(Path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, Path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  close(fd);
}

inline std::vector<std::string> Sorted(std::vector<std::string> Names) {
  std::sort(Names.begin(), Names.end());
  return Names;
}

// The list's names in sorted order: the system's order is its own.
inline std::vector<std::string> SortedNames(const TStringList& List) {
  return Sorted(List.Items());
}
