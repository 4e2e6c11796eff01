// File-name rows for both programs: the directory part and the extension of
// a path, and the application title made of the program's path. Each row
// gives its path on each system, where the delimiters differ ("/" against
// "\", "C:" and shares), and what each system answers; a case that has no
// counterpart on one system has no path there and is not run there.
#pragma once

// A row's value on each system; nullptr where the row does not apply.
struct TEach {
  TEach(const char* Both) : Linux(Both), Windows(Both) {}
  TEach(const char* OnLinux, const char* OnWindows) : Linux(OnLinux), Windows(OnWindows) {}
  const char* Here() const {
#ifdef _WIN32
    return Windows;
#else
    return Linux;
#endif
  }
  const char* Linux;
  const char* Windows;
};

// The delimiter between a path's directories.
inline const TEach PathDelimiter = {"/", "\\"};

struct TFileNameRow {
  const char* Case;
  TEach Path;
  TEach Dir;
  TEach Ini;  // the path with the extension ".INI"
};

inline const TFileNameRow FileNameRows[] = {
    {"in_a_directory", {"/opt/Tools/Veskari.Bin", "C:\\Tools\\Veskari.exe"}, {"/opt/Tools", "C:\\Tools"},
     {"/opt/Tools/Veskari.INI", "C:\\Tools\\Veskari.INI"}},
    {"without_extension", {"/opt/Tools/Veskari", "C:\\Tools\\Veskari"}, {"/opt/Tools", "C:\\Tools"},
     {"/opt/Tools/Veskari.INI", "C:\\Tools\\Veskari.INI"}},
    {"dot_in_directory_is_no_extension", {"/opt/v1.2/Veskari", "C:\\v1.2\\Veskari"}, {"/opt/v1.2", "C:\\v1.2"},
     {"/opt/v1.2/Veskari.INI", "C:\\v1.2\\Veskari.INI"}},
    // A drive's root keeps its delimiter.
    {"last_dot_only", {"/opt/Veskari.tar.gz", "C:\\Veskari.tar.gz"}, {"/opt", "C:\\"},
     {"/opt/Veskari.tar.INI", "C:\\Veskari.tar.INI"}},
    {"in_the_root", {"/Veskari.exe", "C:\\Veskari.exe"}, {"/", "C:\\"}, {"/Veskari.INI", "C:\\Veskari.INI"}},
    {"root_alone", {"/", nullptr}, {"/", nullptr}, {"/.INI", nullptr}},
    {"root_of_the_current_drive", {nullptr, "\\Veskari.exe"}, {nullptr, "\\"}, {nullptr, "\\Veskari.INI"}},
    {"no_directory", "Veskari", "", "Veskari.INI"},
    {"trailing_delimiter", {"/opt/Tools/", "C:\\Tools\\"}, {"/opt/Tools", "C:\\Tools"},
     {"/opt/Tools/.INI", "C:\\Tools\\.INI"}},
    {"doubled_delimiter_kept", {"/opt//Veskari", "C:\\Tools\\\\Veskari.exe"}, {"/opt//", "C:\\Tools\\\\"},
     {"/opt//Veskari.INI", "C:\\Tools\\\\Veskari.INI"}},
    // The other system's delimiter is part of a name.
    {"other_systems_delimiter_is_no_delimiter", {"/opt/a\\b.exe", "C:/Tools/Veskari.exe"}, {"/opt", "C:"},
     {"/opt/a\\b.INI", "C:/Tools/Veskari.INI"}},
    // A colon is part of a name on Linux, the end of a drive on Windows.
    {"dot_before_a_colon", {"/opt/a.b:c", "a.b:Veskari"}, {"/opt", "a.b:"}, {"/opt/a.INI", "a.b:Veskari.INI"}},
    {"drive_relative", {nullptr, "C:Veskari.exe"}, {nullptr, "C:"}, {nullptr, "C:Veskari.INI"}},
    {"drive_relative_directory", {nullptr, "C:v1.2\\Veskari"}, {nullptr, "C:v1.2"}, {nullptr, "C:v1.2\\Veskari.INI"}},
    {"share", {nullptr, "\\\\server\\share\\Veskari.exe"}, {nullptr, "\\\\server\\share"},
     {nullptr, "\\\\server\\share\\Veskari.INI"}},
    {"share_name_alone", {nullptr, "\\\\server"}, {nullptr, "\\\\"}, {nullptr, "\\\\server.INI"}},
    {"cyrillic_directory", {"/Папка/Файл.exe", "C:\\Папка\\Файл.exe"}, {"/Папка", "C:\\Папка"},
     {"/Папка/Файл.INI", "C:\\Папка\\Файл.INI"}},
};

// The application title: the file name up to its first dot, lower-cased
// after its first letter by Unicode's case mapping.
struct TTitleRow {
  const char* Case;
  TEach Path;
  TEach Title;
};

inline const TTitleRow TitleRows[] = {
    {"plain", {"/opt/VESKARI", "C:\\opt\\VESKARI"}, "Veskari"},
    {"extension", {"/opt/VesKari.EXE", "C:\\opt\\VesKari.EXE"}, "Veskari"},
    {"in_the_root", {"/VesKari", "C:\\VesKari"}, "Veskari"},
    {"after_the_last_delimiter", {"/opt/Tools/VESKARI.EXE", "C:\\Program Files\\Veskari\\VESKARI.EXE"}, "Veskari"},
    {"two_dots", {"/x/Ab.CD.ef", "C:\\x\\Ab.CD.ef"}, "Ab"},
    {"three_dots", {"/opt/My.Tool.v2", "\\\\server\\share\\My.Tool.v2.exe"}, "My"},
    {"first_letter_kept", {"/x/vESKARI", "C:\\x\\vESKARI"}, "veskari"},
    {"small_name", {"/usr/bin/veskari", "veskari.exe"}, "veskari"},
    {"no_directory", "TOOL", "Tool"},
    {"dot_in_directory", {"relative/dir.d/Tool", "C:\\dir.d\\Tool"}, "Tool"},
    {"hidden_name_has_none", {".hidden", "C:\\.hidden"}, ""},
    {"after_a_share", {"//server/share/TOOL.EXE", "\\\\server\\share\\TOOL.EXE"}, "Tool"},
    {"after_the_drive", {nullptr, "C:VESKARI.EXE"}, {nullptr, "Veskari"}},
    // The other system's delimiter, and on Linux a colon, are part of the name.
    {"other_systems_delimiter_is_part_of_the_name", {"/opt/a\\VESKARI.EXE", "C:\\Tools/VESKARI.EXE"},
     {"a\\veskari", "Tools/veskari"}},
    {"colon_is_part_of_the_name", {"/opt/c:VESKARI.EXE", nullptr}, {"c:veskari", nullptr}},
    {"cyrillic", {"/opt/ВЕСКАРИ.EXE", "C:\\opt\\ВЕСКАРИ.EXE"}, "Вескари"},
    {"cyrillic_with_version", {"/opt/ТЕСТ.v1", "C:\\opt\\ТЕСТ.v1"}, "Тест"},
    {"latin_accents", {"/opt/ÉCOLE-NET", "C:\\opt\\ÉCOLE-NET.EXE"}, "École-net"},
    {"umlauts", {"/opt/ÄÖÜ", "C:\\opt\\ÄÖÜ"}, "Äöü"},
    {"bytes_that_are_no_character_pass", {"/opt/AB\xff\xfe" "CD", "C:\\opt\\AB\xff\xfe" "CD"}, "Ab\xff\xfe" "cd"},
};
