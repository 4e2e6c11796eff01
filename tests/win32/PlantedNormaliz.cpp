// A normaliz.dll of a stranger's, for the program's directory: its IdnToAscii
// answers every name with "planted.test", so a lookup that took this copy for
// the system's shows it. Without <windows.h>, which declares the function as
// an import.

extern "C" __declspec(dllexport) int __stdcall IdnToAscii(unsigned long, const wchar_t*, int, wchar_t* Ascii,
                                                          int AsciiLength) {
  static const wchar_t Answer[] = L"planted.test";
  constexpr int length = static_cast<int>(sizeof Answer / sizeof *Answer) - 1;
  if (AsciiLength == 0) return length;
  if (AsciiLength < length) return 0;
  for (int i = 0; i < length; ++i) Ascii[i] = Answer[i];
  return length;
}
