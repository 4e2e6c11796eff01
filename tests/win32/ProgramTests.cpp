// The real veskari.exe as the system reads the file: its icon in each size
// the shell and the window frame ask for, its version record and the manifest
// (the systems it names, DPI awareness, the common controls 6, the user's own
// rights); and as its starter shows it: minimised, maximised or normal by the
// start-up information, as a shortcut's "Run" setting or start /min give it.
#include "tests/win32/Win32Fixtures.h"
#include "tests/win32/support/DibSection.h"
#include "tests/win32/support/GuiInput.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// VESKARI_EXE is the build machine's path; Wine sees its root as drive Z:.
std::wstring ProgramPath() {
  // A build path such as /build/veskari.exe becomes Z:\build\veskari.exe. The loop below turns the
  // slashes round because LoadLibraryExW wants backslashes in a path.
  std::wstring path = L"Z:" + Wide(VESKARI_EXE);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// veskari.exe's resources, loaded as the shell loads them: not run.
class ProgramFile : public testing::Test {
protected:
  void SetUp() override {
    // Both flags map the file for its resources alone: no entry point runs and no imports are
    // resolved, so the handle is good for the resource functions but not for GetProcAddress.
    Module = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(Module, nullptr) << "LoadLibraryExW " << GetLastError();
  }
  void TearDown() override {
    // Google Test calls TearDown even after a fatal failure in SetUp, so Module may still be null
    // here.
    if (Module) FreeLibrary(Module);
  }
  // Returns a copy of the resource's bytes, or an empty string if there is none of that type and
  // name. The copy outlives the module, and the locked pointer needs no release of its own.
  // FindResourceW takes the name before the type, the reverse of this method's order.
  std::string Resource(LPCWSTR Type, LPCWSTR Name) const {
    HRSRC found = FindResourceW(Module, Name, Type);
    if (!found) return "";
    const auto* data = static_cast<const char*>(LockResource(LoadResource(Module, found)));
    return std::string(data, SizeofResource(Module, found));
  }
  HMODULE Module = nullptr;
};

#pragma pack(push, 2)
// One directory entry as it lies in an RT_GROUP_ICON resource. With 2-byte packing it takes 4 + 2
// + 2 + 4 + 2 = 14 bytes; default alignment would pad it to 16 and shift each entry after the
// first.
struct TIconGroupEntry {
  BYTE Width, Height, ColorCount, Reserved;
  WORD Planes, BitCount;
  DWORD BytesInRes;
  // The number of the RT_ICON resource that holds the picture, where an .ico file would have a
  // file offset.
  WORD Id;
};
#pragma pack(pop)

// The group is a 6-byte header of three words, the last being the count, followed by the entries.
// Four pictures thus make 6 + 4 * 14 = 62 bytes.
TEST_F(ProgramFile, IconGroupHoldsEachSizeThe256OneAsPng) {
  const std::string group = Resource(SystemResource(RT_GROUP_ICON), MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), 6u) << "no icon group 1";
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, sizeof count);
  // This has to hold before the loop, since it keeps the memcpy of each entry inside the string.
  ASSERT_EQ(group.size(), 6 + count * sizeof(TIconGroupEntry));
  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    TIconGroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A byte cannot hold 256, so the format writes that size as 0. Height uses the same code,
    // which is why the raw bytes can be compared below.
    const int size = entry.Width ? entry.Width : 256;
    SCOPED_TRACE(size);
    sizes.insert(size);
    EXPECT_EQ(entry.Height, entry.Width);
    EXPECT_EQ(entry.BitCount, 32) << "alpha-blended";
    const std::string image = Resource(SystemResource(RT_ICON), MAKEINTRESOURCEW(entry.Id));
    ASSERT_EQ(image.size(), entry.BytesInRes);
    // Compares the 8-byte PNG signature; an image shorter than that simply compares unequal.
    const bool png = image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    // Vista's own icons keep the 256-pixel one small as PNG; smaller ones are bitmaps for every system.
    EXPECT_EQ(png, size == 256);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 256}));
}

// An icon drawn at its own size on a background of Color, as 0x00RRGGBB pixels, top row first.
std::vector<DWORD> DrawnIcon(HICON Icon, int Size, COLORREF Color) {
  const TDibSection canvas(Size, Size);
  RECT all{0, 0, Size, Size};
  HBRUSH brush = CreateSolidBrush(Color);
  FillRect(canvas.Dc(), &all, brush);
  DeleteObject(brush);
  DrawIconEx(canvas.Dc(), 0, 0, Icon, Size, Size, 0, nullptr, DI_NORMAL);
  return canvas.Pixels();
}

// Compares blue, green and red separately and allows each to differ by up to 24, which leaves room
// for smoothing and scaling. For a wanted red of 0x3F (63), 39 to 87 passes.
bool Near(DWORD Pixel, DWORD Wanted) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((Pixel >> shift) & 0xFF) - static_cast<int>((Wanted >> shift) & 0xFF)) > 24)
      return false;
  return true;
}

struct TIconSizeCase {
  const char* Case;
  int Size;
  // When false the card's colour is not checked. At 16 pixels the card's point falls on pixel (11,
  // 12), which the card's bare part does not fill.
  bool CardClear;  // the card's bare part is a whole pixel at this size
};

void PrintTo(const TIconSizeCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class ProgramIcon : public ProgramFile, public testing::WithParamInterface<TIconSizeCase> {};

// The picture of packaging/veskari.svg (64 units square): the globe's blue at
// (20, 20), the address card's paper at (45, 51), nothing at the top right corner.
TEST_P(ProgramIcon, LoadsAtItsSizeAsTheProjectsPicture) {
  const TIconSizeCase& row = GetParam();
  // Without LR_SHARED the icon belongs to the test, which destroys it at the end.
  const auto icon = static_cast<HICON>(LoadImageW(Module, MAKEINTRESOURCEW(1), IMAGE_ICON, row.Size, row.Size, 0));
  ASSERT_NE(icon, nullptr) << "LoadImageW " << GetLastError();
  // GetIconInfo hands out new copies of the colour and mask bitmaps, so both are deleted here,
  // apart from the icon itself.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, row.Size);
  EXPECT_EQ(bitmap.bmHeight, row.Size);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  const auto at = [&](const std::vector<DWORD>& pixels, int x, int y) {
    // Scales a point of the 64-unit picture to a pixel index, with each division rounding down
    // before the row is multiplied out. At size 32, (20, 20) becomes row 10, column 10, index 330;
    // the corner (62, 1) becomes row 0, column 31.
    return pixels[static_cast<std::size_t>(y * row.Size / 64 * row.Size + x * row.Size / 64)];
  };
  // Drawing on two backgrounds tells opaque from clear: an opaque pixel has the same colour on
  // both, while a clear one shows each background unchanged.
  const std::vector<DWORD> onWhite = DrawnIcon(icon, row.Size, RGB(255, 255, 255));
  const std::vector<DWORD> onBlack = DrawnIcon(icon, row.Size, RGB(0, 0, 0));
  EXPECT_PRED2(Near, at(onWhite, 20, 20), 0x3F7FBFu) << "the globe";
  EXPECT_PRED2(Near, at(onBlack, 20, 20), 0x3F7FBFu) << "the globe, opaque";
  if (row.CardClear) {
    EXPECT_PRED2(Near, at(onWhite, 45, 51), 0xF4F1E6u) << "the card";
  }
  EXPECT_EQ(at(onWhite, 62, 1), 0xFFFFFFu) << "the corner is clear";
  EXPECT_EQ(at(onBlack, 62, 1), 0u) << "the corner is clear";
  DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Win32, ProgramIcon,
                         testing::Values(TIconSizeCase{"Small16", 16, false}, TIconSizeCase{"Large32", 32, true},
                                         TIconSizeCase{"ExtraLarge48", 48, true},
                                         TIconSizeCase{"Jumbo256", 256, true}),
                         [](const auto& info) { return std::string(info.param.Case); });

TEST(ProgramVersion, RecordNamesTheProductAndCMakesVersion) {
  const std::wstring path = ProgramPath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u) << "no version record: " << GetLastError();
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, record.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD high = MAKELONG(VESKARI_VERSION_MINOR, VESKARI_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, VESKARI_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                             &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409) << "U.S. English";
  EXPECT_EQ(translation[1], 1200) << "UTF-16";

  struct TCase {
    const wchar_t* Name;
    std::wstring Value;
  };
  const TCase values[] = {
      {L"CompanyName", L"Veskari"},
      {L"ProductName", L"Veskari"},
      {L"FileDescription", L"Veskari: host names and IPv4 addresses"},
      {L"FileVersion", Wide(VESKARI_VERSION)},
      {L"ProductVersion", Wide(VESKARI_VERSION)},
      {L"OriginalFilename", L"veskari.exe"},
      {L"InternalName", L"veskari"},
  };
  for (const TCase& row : values) {
    SCOPED_TRACE(Utf8(row.Name));
    wchar_t* value = nullptr;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + row.Name;
    ASSERT_TRUE(VerQueryValueW(record.data(), query.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), row.Value);
  }
}

// The header of the file as built, read from its bytes: the oldest system
// and subsystem it names are Vista's, 6.0, the oldest its manifest names.
TEST(ProgramHeader, NamesVistaAsTheOldestSystem) {
  HANDLE file = CreateFileW(ProgramPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  std::vector<char> bytes(4096);
  DWORD read = 0;
  const BOOL done = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  ASSERT_TRUE(done);
  IMAGE_DOS_HEADER dos{};
  ASSERT_GE(read, sizeof dos);
  std::memcpy(&dos, bytes.data(), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  IMAGE_NT_HEADERS32 nt{};
  ASSERT_LE(static_cast<DWORD>(dos.e_lfanew) + sizeof nt, read);
  std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
  ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  ASSERT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  struct TCase {
    const char* Case;
    WORD Value;
    WORD Expected;
  };
  const IMAGE_OPTIONAL_HEADER32& header = nt.OptionalHeader;
  const TCase cases[] = {
      {"major_os_version", header.MajorOperatingSystemVersion, 6},
      {"minor_os_version", header.MinorOperatingSystemVersion, 0},
      {"major_subsystem_version", header.MajorSubsystemVersion, 6},
      {"minor_subsystem_version", header.MinorSubsystemVersion, 0},
      {"windows_gui_subsystem", header.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EQ(row.Value, row.Expected);
  }
}

// The manifest as the system reads it, into an activation context.
class ProgramManifest : public ProgramFile {
protected:
  void SetUp() override {
    ProgramFile::SetUp();
    const std::wstring path = ProgramPath();
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // Tells CreateActCtxW to heed lpResourceName, so the manifest comes from that resource of the
    // program file. The context is never activated; the queries below name it by its handle.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = SystemResource(CREATEPROCESS_MANIFEST_RESOURCE_ID);
    Context = CreateActCtxW(&request);
    ASSERT_NE(Context, INVALID_HANDLE_VALUE) << "the system cannot read the manifest: " << GetLastError();
  }
  void TearDown() override {
    // CreateActCtxW reports failure as INVALID_HANDLE_VALUE, not as null, so that is also the
    // value of Context when there is nothing to release.
    if (Context != INVALID_HANDLE_VALUE) ReleaseActCtx(Context);
    ProgramFile::TearDown();
  }
  // Asks twice: first without a buffer to learn the size, then for the data. The result is empty
  // if either step fails. Structures in the buffer may point into it, so a caller must keep the
  // vector while it uses them. Index picks an assembly, counted from 1, for the classes that need
  // one.
  std::vector<char> Query(ULONG Class, DWORD* Index = nullptr) const {
    SIZE_T needed = 0;
    QueryActCtxW(0, Context, Index, Class, nullptr, 0, &needed);
    std::vector<char> buffer(needed);
    if (!needed || !QueryActCtxW(0, Context, Index, Class, buffer.data(), needed, &needed)) buffer.clear();
    return buffer;
  }
  // A null Namespace stands for the system's first settings namespace. A setting that is absent
  // comes back as "(none)", which then shows in the failed comparison.
  std::wstring Setting(const wchar_t* Namespace, const wchar_t* Name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, Context, Namespace, Name, value, 64, &written)) return L"(none)";
    return value;
  }
  HANDLE Context = INVALID_HANDLE_VALUE;
};

std::string GuidText(const GUID& Id) {
  // The text is 36 characters and a terminating zero. The digits are lower case because the tests
  // compare the result as a string.
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", Id.Data1, Id.Data2, Id.Data3,
                Id.Data4[0], Id.Data4[1], Id.Data4[2], Id.Data4[3], Id.Data4[4], Id.Data4[5], Id.Data4[6], Id.Data4[7]);
  return text;
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR Count) {
  // Count is the address of the caller's int, passed through the enumeration's user parameter.
  // Returning TRUE keeps the enumeration going.
  ++*reinterpret_cast<int*>(Count);
  return TRUE;
}

TEST_F(ProgramManifest, IsTheOneManifestResource) {
  int count = 0;
  // If the file has no resource of this type the callback is not called and count stays 0, which
  // fails the check.
  EnumResourceNamesW(Module, SystemResource(RT_MANIFEST), &CountName, reinterpret_cast<LONG_PTR>(&count));
  EXPECT_EQ(count, 1);
  EXPECT_NE(Resource(SystemResource(RT_MANIFEST), MAKEINTRESOURCEW(1)).find("<assembly"), std::string::npos);
}

TEST_F(ProgramManifest, NamesEverySystemFromVistaTo10) {
  const std::vector<char> buffer = Query(CompatibilityInformationInActivationContext);
  ASSERT_FALSE(buffer.empty()) << "no compatibility section: " << GetLastError();
  // Each element is a GUID and a type; Windows 10 (and Wine) add an 8-byte
  // MaxVersionTested, aligned, that older headers do not know: the size tells which.
  DWORD count = 0;
  std::memcpy(&count, buffer.data(), sizeof count);
  // The longer element is 16 + 4 + 4 of padding + 8 = 32 bytes, and its alignment pushes the first
  // one to offset 8. Five elements make 168 bytes in this form and 104 in the short one; the two
  // sizes cannot coincide for any count.
  const bool tested = buffer.size() == 8 + count * 32;
  ASSERT_TRUE(tested || buffer.size() == 4 + count * 20) << buffer.size() << " bytes for " << count;
  std::set<std::string> systems;
  for (DWORD i = 0; i < count; ++i) {
    const char* element = buffer.data() + (tested ? 8 + i * 32 : 4 + i * 20);
    GUID id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
    std::memcpy(&id, element, sizeof id);
    std::memcpy(&type, element + sizeof id, sizeof type);
    // Elements of another type are passed over. The set makes the comparison below independent of
    // the manifest's order, but a system too many fails it as a missing one does.
    if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) systems.insert(GuidText(id));
  }
  EXPECT_EQ(systems, (std::set<std::string>{
                         "e2011457-1546-43c5-a5fe-008deee3d3f0",  // Vista
                         "35138b9a-5d96-4fbd-8e2d-a2440225f93a",  // 7
                         "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",  // 8
                         "1f676c76-80e1-4239-95bb-83d0f6d0da78",  // 8.1
                         "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a",  // 10
                     }));
}

TEST_F(ProgramManifest, IsDpiAwareOnEverySystem) {
  // Systems that know dpiAwareness take it over dpiAware, so the two have to agree: "true" and
  // "system" both ask for system-wide awareness.
  EXPECT_EQ(Setting(nullptr, L"dpiAware"), L"true") << "Vista's setting";
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"), L"system")
      << "Windows 10's setting";
}

TEST_F(ProgramManifest, RunsWithTheUsersOwnRights) {
  const std::vector<char> buffer = Query(RunlevelInformationInActivationContext);
  ASSERT_FALSE(buffer.empty()) << GetLastError();
  const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(buffer.data());
  // As invoker, the program starts with its starter's token and asks for no elevation.
  EXPECT_EQ(info->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(info->UiAccess, 0u);
}

TEST_F(ProgramManifest, DependsOnTheCommonControls6) {
  const std::vector<char> details = Query(ActivationContextDetailedInformation);
  ASSERT_FALSE(details.empty()) << GetLastError();
  const DWORD count = reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details.data())->ulAssemblyCount;
  std::vector<std::wstring> assemblies;
  // Assemblies are numbered from 1, and ulAssemblyCount is itself the last valid index, hence the
  // <=.
  for (DWORD index = 1; index <= count; ++index) {
    const std::vector<char> assembly = Query(AssemblyDetailedInformationInActivationContext, &index);
    if (assembly.empty()) continue;
    const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(assembly.data());
    // The length is in bytes, so it is divided to get characters. The identity is copied because
    // the buffer it lies in goes at the end of this turn.
    assemblies.emplace_back(info->lpAssemblyEncodedAssemblyIdentity,
                            info->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
  }
  bool commonControls6 = false;
  // Both fragments must be in one identity, so a version 6 of some other assembly does not count.
  // The rest of the version number is left open.
  for (const std::wstring& identity : assemblies)
    commonControls6 |= identity.find(L"Microsoft.Windows.Common-Controls") != std::wstring::npos &&
                       identity.find(L"version=\"6.") != std::wstring::npos;
  EXPECT_TRUE(commonControls6) << "assemblies: " << assemblies.size();
}

// This test program carries the same manifest: as veskari.exe does, it gets
// the system's true version, not that of an older system it would be taken for.
TEST(ProgramVersion, TheSystemAnswersItsOwnVersionUnderTheManifest) {
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  // RtlGetVersion reports the running system whatever the manifest says, whereas GetVersionExA
  // answers by the manifest's list of systems. ntdll.dll is loaded in every process, so its handle
  // is merely looked up and needs no release.
  const auto rtlGetVersion =
      reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(rtlGetVersion, nullptr);
  OSVERSIONINFOW real{};
  real.dwOSVersionInfoSize = sizeof real;
  ASSERT_EQ(rtlGetVersion(&real), 0);
  OSVERSIONINFOA seen{};
  seen.dwOSVersionInfoSize = sizeof seen;
  ASSERT_TRUE(GetVersionExA(&seen));
  EXPECT_EQ(seen.dwMajorVersion, real.dwMajorVersion);
  EXPECT_EQ(seen.dwMinorVersion, real.dwMinorVersion);
  EXPECT_EQ(seen.dwBuildNumber, real.dwBuildNumber);
}

// Carries the wanted process into FindFormOf and the window found back out, through the
// enumeration's LPARAM.
struct TWindowSearch {
  DWORD Process;
  HWND Found;
};

// A visible form window of the searched process.
BOOL CALLBACK FindFormOf(HWND Window, LPARAM Param) {
  auto* search = reinterpret_cast<TWindowSearch*>(Param);
  DWORD process = 0;
  GetWindowThreadProcessId(Window, &process);
  wchar_t className[32] = {};
  GetClassNameW(Window, className, 32);
  // TRUE goes on to the next window and FALSE stops at the first match. A window that is still
  // hidden does not match, so a caller that polls waits until it is shown.
  if (process != search->Process || std::wstring(className) != L"VeskariForm" || !IsWindowVisible(Window)) return TRUE;
  search->Found = Window;
  return FALSE;
}

// veskari.exe started as another program starts it, and its lookup window.
class StartedProgram {
public:
  explicit StartedProgram(std::optional<WORD> Show) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The system reads wShowWindow only when the flag is set. Without it the program sees a
    // starter that asked for nothing, which differs from asking for SW_SHOWNORMAL.
    if (Show) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = *Show;
    }
    // The quotes keep a path with spaces in one piece. The string is not const because
    // CreateProcessW may write to its command line.
    std::wstring line = L"\"" + ProgramPath() + L"\"";
    Started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &FProcess);
  }
  ~StartedProgram() {
    if (!Started) return;
    // A wait of 0 just asks whether the process still runs. If a test left early or Close timed
    // out, the program is ended here and does not outlive its test.
    if (WaitForSingleObject(FProcess.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FProcess.hProcess, 99);
    CloseHandle(FProcess.hThread);
    CloseHandle(FProcess.hProcess);
  }
  // A copy would close the same two process handles a second time.
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Its lookup window once visible; nullptr if it never came.
  HWND Window() {
    PumpUntil([&] { return (FWindow = Find()) != nullptr; }, 60000);
    return FWindow;
  }
  // The window that has the focus in the program's thread.
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(FProcess.dwThreadId, &info) ? info.hwndFocus : nullptr;
  }
  // Whether the program's thread runs a menu's loop (Menu) or a move or size loop.
  bool InModalLoop(bool Menu) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(FProcess.dwThreadId, &info)) return false;
    return (info.flags & (Menu ? GUI_INMENUMODE : GUI_INMOVESIZE)) != 0;
  }
  // Asks the window to close as its close box does; the program's exit status, or 259 if it runs on.
  DWORD Close() {
    PostMessageW(FWindow, WM_CLOSE, 0, 0);
    WaitForSingleObject(FProcess.hProcess, 10000);
    DWORD status = 0;
    GetExitCodeProcess(FProcess.hProcess, &status);
    return status;
  }
  BOOL Started = FALSE;

private:
  HWND Find() const {
    TWindowSearch search{FProcess.dwProcessId, nullptr};
    EnumWindows(&FindFormOf, reinterpret_cast<LPARAM>(&search));
    return search.Found;
  }
  PROCESS_INFORMATION FProcess{};
  HWND FWindow = nullptr;
};

struct TShowCase {
  const char* Case;
  std::optional<WORD> Show;  // none: no STARTF_USESHOWWINDOW
  bool Iconic;
  bool Zoomed;
  std::optional<bool> Foreground;  // none: the system's to decide
};

void PrintTo(const TShowCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class StartupShowState : public testing::TestWithParam<TShowCase> {};

// The window shows as asked; restored, the first button has the focus.
TEST_P(StartupShowState, IsTheStartersAndTheFocusIsThereOnceRestored) {
  const TShowCase& row = GetParam();
  StartedProgram program(row.Show);
  ASSERT_TRUE(program.Started) << "CreateProcessW " << GetLastError();
  HWND window = program.Window();
  ASSERT_NE(window, nullptr) << "no window";
  // The activation may come a message after the show state: wait for both.
  PumpUntil([&] {
    return (IsIconic(window) != FALSE) == row.Iconic && (IsZoomed(window) != FALSE) == row.Zoomed &&
           (!row.Foreground || (GetForegroundWindow() == window) == *row.Foreground);
  });
  EXPECT_EQ(IsIconic(window) != FALSE, row.Iconic);
  EXPECT_EQ(IsZoomed(window) != FALSE, row.Zoomed);
  if (row.Foreground) {
    EXPECT_EQ(GetForegroundWindow() == window, *row.Foreground);
  }

  if (row.Iconic) {
    ShowWindow(window, SW_RESTORE);
    PumpUntil([&] { return !IsIconic(window); });
  }
  std::wstring text;
  EXPECT_TRUE(PumpUntil([&] {
    text = program.Focus() ? WideTextOf(program.Focus()) : L"";
    return text == L"Get Host by Name";
  })) << "the focus is on " << Utf8(text.c_str());
  EXPECT_EQ(program.Close(), 0u);
}

// A close (as taskkill and the close box send it) while one of the system's
// own modal loops runs ends the program: those loops may take the quit
// message and drop it.
struct TModalLoopCase {
  const char* Case;
  bool Menu;  // a menu's loop, else moving or sizing
  void (*Start)(HWND Window);
};

void PrintTo(const TModalLoopCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class CloseDuringAModalLoop : public testing::TestWithParam<TModalLoopCase> {};

TEST_P(CloseDuringAModalLoop, EndsTheProgram) {
  const TModalLoopCase& row = GetParam();
  StartedProgram program(std::nullopt);
  ASSERT_TRUE(program.Started) << "CreateProcessW " << GetLastError();
  HWND window = program.Window();
  ASSERT_NE(window, nullptr) << "no window";
  row.Start(window);
  ASSERT_TRUE(PumpUntil([&] { return program.InModalLoop(row.Menu); })) << "the loop did not start";
  EXPECT_EQ(program.Close(), 0u) << "the program still runs 10 s after the close";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, CloseDuringAModalLoop,
    testing::Values(
        TModalLoopCase{"WindowMenu", true,
                       [](HWND Window) { PostMessageW(Window, WM_SYSCOMMAND, SC_KEYMENU, ' '); }},
        TModalLoopCase{"FieldsContextMenu", true,
                       [](HWND Window) {
                         HWND edit = FindWindowExW(Window, nullptr, L"Edit", nullptr);
                         PostMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(-1, -1));
                       }},
        TModalLoopCase{"Moving", false, [](HWND Window) { PostMessageW(Window, WM_SYSCOMMAND, SC_MOVE, 0); }},
        TModalLoopCase{"Sizing", false, [](HWND Window) { PostMessageW(Window, WM_SYSCOMMAND, SC_SIZE, 0); }}),
    [](const auto& info) { return std::string(info.param.Case); });

INSTANTIATE_TEST_SUITE_P(
    Win32, StartupShowState,
    testing::Values(TShowCase{"NoneAskedShowsNormal", std::nullopt, false, false, true},
                    TShowCase{"Normal", SW_SHOWNORMAL, false, false, true},
                    // start /min and a shortcut's "Minimized" give this one.
                    TShowCase{"MinimisedInactive", SW_SHOWMINNOACTIVE, true, false, false},
                    TShowCase{"Minimised", SW_SHOWMINIMIZED, true, false, std::nullopt},
                    TShowCase{"Maximised", SW_SHOWMAXIMIZED, false, true, true}),
    [](const auto& info) { return std::string(info.param.Case); });

}  // namespace
