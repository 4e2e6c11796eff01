// The lookup window and the help as a Windows screen reader reads them: the
// names the system's accessibility interface (oleacc) gives each window, asked
// for as a screen reader asks, through AccessibleObjectFromWindow.
#include "app/DnsCall.h"
#include "dialogs/TevDLG.h"
#include "tests/win32/support/GuiInput.h"
#include "tests/win32/support/LookupWindowTest.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>

namespace {

struct TAccessibleRead {
  HRESULT Found;
  std::wstring Name;
  LONG Role;
};

// The client object of Window, as the system's accessibility gives it.
TAccessibleRead ReadAccessible(HWND Window) {
  IAccessible* object = nullptr;
  TAccessibleRead read{AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                  reinterpret_cast<void**>(&object)),
                       L"", 0};
  if (FAILED(read.Found) || !object) return read;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (object->get_accName(self, &name) == S_OK && name) read.Name.assign(name, SysStringLen(name));
  SysFreeString(name);
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) read.Role = role.lVal;
  object->Release();
  return read;
}

using ScreenReader = TLookupWindowTest;

TEST_F(ScreenReader, HearsTheWindowButtonsAndFieldsByTheirNames) {
  // Text typed into a field is its value, never its name.
  Window->Edit1->SetText("trio.veskari.test");
  struct TCase {
    const char* Case;
    HWND Window;
    const wchar_t* Name;
  };
  const TCase cases[] = {
      {"window_by_its_caption", NativeWindow(Window), L"Veskari  in  the Net"},
      {"button_by_its_caption", NativeWindow(Window->Button1), L"Get Host by Name"},
      {"other_button_by_its_caption", NativeWindow(Window->Button2), L"Get Host by IP-addr"},
      {"host_name_field", NativeWindow(Window->Edit1), L"Host name"},
      {"ipv4_address_field", NativeWindow(Window->Edit2), L"IPv4 address"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const TAccessibleRead read = ReadAccessible(row.Window);
    ASSERT_EQ(read.Found, S_OK);
    EXPECT_EQ(read.Name, row.Name);
  }
  EXPECT_EQ(ReadAccessible(NativeWindow(Window->Edit1)).Role, ROLE_SYSTEM_TEXT);
}

// The name comes from a hidden static control just before each field in the
// z-order, which the system's accessibility takes for the field's label; it
// shows nothing and takes no focus.
TEST_F(ScreenReader, EachFieldHasAHiddenLabelJustBeforeIt) {
  struct TCase {
    const char* Case;
    TEdit* Field;
    const wchar_t* Name;
  };
  const TCase cases[] = {
      {"host_name_field", Window->Edit1, L"Host name"},
      {"ipv4_address_field", Window->Edit2, L"IPv4 address"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    HWND label = GetWindow(NativeWindow(row.Field), GW_HWNDPREV);
    ASSERT_NE(label, nullptr);
    wchar_t className[16] = L"";
    GetClassNameW(label, className, 16);
    EXPECT_STREQ(className, L"Static");
    EXPECT_EQ(WideTextOf(label), row.Name);
    EXPECT_FALSE(IsWindowVisible(label));
    EXPECT_EQ(GetWindowLongW(label, GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(GetParent(label), NativeWindow(Window));
  }
  // In creation order: the buttons, then each field after its label.
  EXPECT_EQ(GetWindow(GetWindow(NativeWindow(Window->Edit1), GW_HWNDPREV), GW_HWNDPREV), NativeWindow(Window->Button2));
  EXPECT_EQ(GetWindow(GetWindow(NativeWindow(Window->Edit2), GW_HWNDPREV), GW_HWNDPREV), NativeWindow(Window->Edit1));
  // Tab walks the fields and buttons only.
  Window->Button2->SetFocus();
  TapKey(VK_TAB);
  ASSERT_TRUE(PumpUntilInputHandled());
  EXPECT_EQ(GetFocus(), NativeWindow(Window->Edit1));
}

TEST_F(ScreenReader, HearsTheHelpByItsCaptionAndItsText) {
  TMessageForm* dialog = BuildTypedMessage(HelpText, mtInformation);
  HWND message = NativeWindow(static_cast<TControl*>(dialog->FindComponent("Message")));
  EXPECT_EQ(ReadAccessible(NativeWindow(dialog)).Name, L"К Вашему сведению :");
  // The label's whole text, every line of it.
  const TAccessibleRead text = ReadAccessible(message);
  EXPECT_EQ(text.Name, WideTextOf(message));
  EXPECT_EQ(text.Name.rfind(L"Кнопка \"GetHostByName\"", 0), 0u);
  EXPECT_NE(text.Name.find(L"ESC закроет окно."), std::wstring::npos);
  delete dialog;
}

}  // namespace
