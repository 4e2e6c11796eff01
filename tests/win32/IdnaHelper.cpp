// Prints the ASCII form of one Cyrillic host name, "Ascii=...": with "program"
// as the program's lookups make it, with "bare" through the IdnToAscii of a
// normaliz.dll loaded by its bare name, as the system's search finds it first.
#include "platform/Idna.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char Name[] = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84";  // пример.рф

std::string ByBareName() {
  using TIdnToAscii = int(WINAPI*)(DWORD, LPCWSTR, int, LPWSTR, int);
  HMODULE library = LoadLibraryW(L"normaliz.dll");
  if (!library) return "<no library>";
  const auto idnToAscii =
      reinterpret_cast<TIdnToAscii>(reinterpret_cast<void*>(GetProcAddress(library, "IdnToAscii")));
  if (!idnToAscii) return "<no IdnToAscii>";
  const wchar_t name[] = L"\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444";
  wchar_t ascii[256];
  const int length = idnToAscii(0, name, static_cast<int>(wcslen(name)), ascii, 256);
  std::string result;
  for (int i = 0; i < length; ++i) result += static_cast<char>(ascii[i]);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "bare") == 0) std::printf("Ascii=%s\n", ByBareName().c_str());
  else std::printf("Ascii=%s\n", HostNameToAscii(Name).c_str());
  return 0;
}
