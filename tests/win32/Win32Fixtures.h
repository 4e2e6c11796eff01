// Real fixtures for the Windows tests: wide and UTF-8 text, a helper process's
// output, a temporary directory of real entries with the attributes the system
// stores, and a guard that puts the current directory back.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

// One wchar_t per byte is always room enough: a UTF-8 sequence of one to three bytes gives one
// unit, one of four bytes gives two. The text is then cut to the count the call returns. For empty
// text the call returns 0, and the result is empty.
inline std::wstring Wide(const std::string& Text) {
  std::wstring wide(Text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

// A UTF-16 unit needs at most three bytes, and a surrogate pair four for its two units, so three
// times the length is enough. The length is passed explicitly, so no terminator is counted in the
// result.
inline std::string Utf8(const std::wstring& Text) {
  std::string narrow(Text.size() * 3, '\0');
  narrow.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                                             narrow.data(), static_cast<int>(narrow.size()), nullptr,
                                                             nullptr)));
  return narrow;
}

// The running test program's directory, as the system reports it.
inline std::string ProgramDir() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // The length leaves out the terminator. The cut at the last backslash drops that too: C:\t\a.exe
  // gives C:\t.
  std::wstring dir(path, length);
  return Utf8(dir.substr(0, dir.rfind(L'\\')));
}

// Runs Exe in Cwd with CommandLine exactly as given, and returns what it
// printed; it must end with status 0.
inline std::string RunProcess(const std::string& Exe, const std::wstring& CommandLine, const std::string& Cwd) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  // The pipe was made with both ends inheritable; the child is to get the writing end only.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
  std::wstring line = CommandLine;
  const BOOL started = CreateProcessW(Wide(Exe).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      Wide(Cwd).c_str(), &startup, &process);
  // Must come before the reading: while this process holds a writing end, ReadFile would never
  // report the end of the output.
  CloseHandle(writeEnd);
  EXPECT_TRUE(started) << "CreateProcessW " << GetLastError();

  // Read to the end before waiting for the process. In the other order a child that fills the pipe
  // would block in its write while the wait here has no time limit.
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(readEnd);
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so the check below also fails if the status can't be had.
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 0u);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  return text;
}

class TTempDir {
public:
  TTempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int count = 0;
    // The process id keeps test programs running side by side apart, the count the directories
    // within one: process 812 makes veskari-812-1, then veskari-812-2. GetTempPathW's answer
    // already ends with a backslash.
    FPath = Utf8(base) + "veskari-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    if (!CreateDirectoryW(Wide(FPath).c_str(), nullptr)) ADD_FAILURE() << "CreateDirectoryW " << GetLastError();
  }
  ~TTempDir() { Remove(FPath); }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return FPath; }

private:
  // Read-only, hidden and system entries must be made plain before they go.
  static void Remove(const std::string& Path) {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(Wide(Path + "\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        // Without this the recursion would enter the directory itself and its parent. In a do
        // loop, continue still goes on to FindNextFileW.
        if (name == L"." || name == L"..") continue;
        const std::string entry = Path + "\\" + Utf8(name);
        SetFileAttributesW(Wide(entry).c_str(), FILE_ATTRIBUTE_NORMAL);
        // Uses the attributes found by the search, so the directory bit is still known after the
        // reset above. A subdirectory is emptied first, as RemoveDirectoryW takes only empty ones.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(entry);
        else DeleteFileW(Wide(entry).c_str());
      } while (FindNextFileW(search, &data));
      // The open search holds the directory, so it is closed before the removal below.
      FindClose(search);
    }
    SetFileAttributesW(Wide(Path).c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(Wide(Path).c_str());
  }
  std::string FPath;
};

// Declare it after a TTempDir in the same scope: it is then destroyed first, and the process has
// left the directory by the time that is removed.
class TCurrentDirGuard {
public:
  TCurrentDirGuard() { GetCurrentDirectoryW(MAX_PATH, FSaved); }
  ~TCurrentDirGuard() { SetCurrentDirectoryW(FSaved); }
  TCurrentDirGuard(const TCurrentDirGuard&) = delete;
  TCurrentDirGuard& operator=(const TCurrentDirGuard&) = delete;

private:
  wchar_t FSaved[MAX_PATH];
};

// CREATE_NEW makes an existing file a failure. The attributes are set last, after the one byte is
// written and the handle closed. A failed assertion leaves only this function; the calling test
// runs on.
inline void MakeFile(const std::string& Path, DWORD Attributes = 0) {
  const HANDLE file = CreateFileW(Wide(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Path << ": " << GetLastError();
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
  if (Attributes) {
    ASSERT_TRUE(SetFileAttributesW(Wide(Path).c_str(), Attributes)) << Path << ": " << GetLastError();
  }
}

inline void MakeDir(const std::string& Path, DWORD Attributes = 0) {
  ASSERT_TRUE(CreateDirectoryW(Wide(Path).c_str(), nullptr)) << Path << ": " << GetLastError();
  if (Attributes) {
    ASSERT_TRUE(SetFileAttributesW(Wide(Path).c_str(), Attributes)) << Path << ": " << GetLastError();
  }
}

// The C library's locale set to Locale while the object lives.
class TProcessLocale {
public:
  // setlocale's answer may be overwritten by the next call, so it is copied into FSaved before the
  // body changes the locale. A name the library doesn't know leaves the locale as it was.
  explicit TProcessLocale(const char* Locale) : FSaved(setlocale(LC_ALL, nullptr)) { setlocale(LC_ALL, Locale); }
  ~TProcessLocale() { setlocale(LC_ALL, FSaved.c_str()); }
  TProcessLocale(const TProcessLocale&) = delete;
  TProcessLocale& operator=(const TProcessLocale&) = delete;

private:
  std::string FSaved;
};

// Takes a copy, so the caller's list keeps its order. Names compare byte by byte, capitals before
// small letters, and duplicates stay.
inline std::vector<std::string> Sorted(std::vector<std::string> Names) {
  std::sort(Names.begin(), Names.end());
  return Names;
}
