// A lookup that the DNS server holds, under Wine: while the resolver works,
// the window answers the messages by which the system judges a window hung
// (SendMessageTimeout with SMTO_ABORTIFHUNG, IsHungAppWindow, for longer than
// the five seconds after which a window that takes no messages is hung) and
// an X window manager's _NET_WM_PING, paints what was made invalid, and
// leaves the keys typed meanwhile for after the lookup, in their order. The sandbox's dnsmasq passes the queries for
// held.veskari.test on to 127.0.0.1:5399, where this test holds them.
#include "app/DnsCall.h"
#include "tests/support/Sandbox.h"
#include "tests/win32/support/GuiInput.h"
#include "tests/win32/support/LookupWindowTest.h"

#include <gtest/gtest.h>

#include <winsock.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr unsigned short HeldPort = 5399;
constexpr std::size_t HeaderLength = 12;

// The server dnsmasq asks for held.veskari.test: it takes a query and answers
// it only when told, with one address.
class THoldingServer {
public:
  THoldingServer() {
    FSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(HeldPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FBound = FSocket != INVALID_SOCKET && bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~THoldingServer() {
    if (FSocket != INVALID_SOCKET) closesocket(FSocket);
  }
  THoldingServer(const THoldingServer&) = delete;
  THoldingServer& operator=(const THoldingServer&) = delete;

  bool Bound() const { return FBound; }

  // Waits for a query; true once one is held.
  bool Take(std::chrono::milliseconds Timeout) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(FSocket, &readable);
    timeval wait{static_cast<long>(Timeout.count() / 1000), static_cast<long>(Timeout.count() % 1000 * 1000)};
    if (select(0, &readable, nullptr, nullptr, &wait) != 1) return false;
    char buffer[512];
    FClientLength = sizeof FClient;
    const int length = recvfrom(FSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&FClient), &FClientLength);
    if (length < static_cast<int>(HeaderLength)) return false;
    FQuery.assign(buffer, static_cast<std::size_t>(length));
    return true;
  }

  // Answers the held query with its question and one A record, Address.
  void Answer(const unsigned char (&Address)[4]) {
    std::size_t end = HeaderLength;
    while (end < FQuery.size() && FQuery[end] != 0) end += 1 + static_cast<unsigned char>(FQuery[end]);
    end += 1 + 4;
    if (end > FQuery.size()) return;
    std::string answer = FQuery.substr(0, end);
    answer[2] = static_cast<char>(0x81);  // a response, recursion desired
    answer[3] = static_cast<char>(0x80);  // recursion available, no error
    answer.replace(6, 6, std::string("\0\1\0\0\0\0", 6));
    answer += std::string("\xC0\x0C\0\1\0\1\0\0\0\x3C\0\4", 12);
    answer.append(reinterpret_cast<const char*>(Address), 4);
    sendto(FSocket, answer.data(), static_cast<int>(answer.size()), 0, reinterpret_cast<sockaddr*>(&FClient),
           FClientLength);
  }

private:
  SOCKET FSocket = INVALID_SOCKET;
  bool FBound = false;
  std::string FQuery;
  sockaddr_in FClient{};
  int FClientLength = 0;
};

// Whether Window's X window answers the window manager's _NET_WM_PING within
// a second, as the host helper that Wine starts sees it; it answers through a file.
bool AnswersXPing(HWND Window) {
  const auto xWindow = reinterpret_cast<std::uintptr_t>(GetPropW(Window, L"__wine_x11_whole_window"));
  if (!xWindow) return false;
  const std::string unixFile = "/tmp/veskari-x-ping-" + std::to_string(GetCurrentProcessId());
  std::string windowsFile = "Z:" + unixFile;
  std::string helper = std::string("Z:") + X_PING_HELPER;
  for (std::string* path : {&windowsFile, &helper})
    for (char& c : *path)
      if (c == '/') c = '\\';
  DeleteFileA(windowsFile.c_str());
  std::string command = helper + " " + std::to_string(xWindow) + " " + unixFile;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string answer;
  // Wine tells of the Unix program's end before its file may be read.
  for (int i = 0; i < 100 && answer.empty(); ++i) {
    std::ifstream in(windowsFile);
    if (!(in >> answer)) Sleep(20);
  }
  DeleteFileA(windowsFile.c_str());
  return answer == "answered";
}

void TypeKeys(const std::string& Keys) {
  for (const char key : Keys) TapKey(key == '.' ? VK_OEM_PERIOD : static_cast<WORD>(key));
}

// What the desktop's side saw while the query was held.
struct TDuringTheLookup {
  bool QueryHeld = false;
  bool Repainted = false;
  bool XPinged = false;
  int Asked = 0;
  int Answered = 0;
  bool Hung = true;
};

class LookupHeld : public TLookupWindowTest {};

TEST_F(LookupHeld, WindowAnswersAndPaintsAndKeepsTheKeysForAfterIt) {
  RequireSandbox();
  THoldingServer server;
  ASSERT_TRUE(server.Bound()) << "cannot bind 127.0.0.1:" << HeldPort;
  const HWND form = NativeWindow(Window);
  const HWND edit2 = NativeWindow(Window->Edit2);
  Window->Edit1->SetFocus();
  Window->Edit1->SetText("held.veskari.test");

  TDuringTheLookup seen;
  std::atomic<bool> desktopDone{false};
  std::thread desktop([&] {
    seen.QueryHeld = server.Take(5s);
    if (seen.QueryHeld) {
      RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      const auto paintedBy = TClock::now() + 2s;
      while (!seen.Repainted && TClock::now() < paintedBy) {
        seen.Repainted = !GetUpdateRect(form, nullptr, FALSE) && !GetUpdateRect(edit2, nullptr, FALSE);
        if (!seen.Repainted) std::this_thread::yield();
      }
      seen.XPinged = AnswersXPing(form);
      // Into the other field, whose text the keyboard's focus selects: the
      // typing replaces the answer the lookup is to write there first.
      TapKey(VK_TAB);
      TypeKeys("127.0.3.25");
      TapKey(VK_RETURN);
      // The system's own test of a hung window, asked over the span it judges by.
      const auto heldUntil = TClock::now() + 5500ms;
      while (TClock::now() < heldUntil) {
        DWORD_PTR result = 0;
        ++seen.Asked;
        if (SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) ++seen.Answered;
        std::this_thread::sleep_for(250ms);
      }
      seen.Hung = IsHungAppWindow(form);
      const unsigned char address[4] = {127, 0, 2, 9};
      server.Answer(address);
    }
    desktopDone = true;
  });
  TapKey(VK_RETURN);
  const bool ended = PumpUntil([&] { return desktopDone && Window->Edit1->Text() == "mail.example.test"; }, 20000);
  desktop.join();

  ASSERT_TRUE(seen.QueryHeld) << "Enter in the field sent no query to 127.0.0.1:" << HeldPort;
  EXPECT_TRUE(seen.Repainted) << "the window was not painted again during the lookup";
  EXPECT_TRUE(seen.XPinged) << "no reply to the X window manager's _NET_WM_PING within a second";
  EXPECT_EQ(seen.Answered, seen.Asked) << "WM_NULL went unanswered";
  EXPECT_FALSE(seen.Hung) << "IsHungAppWindow took the window for hung";
  EXPECT_TRUE(ended) << "the keys typed during the lookup gave no reverse lookup";
  EXPECT_EQ(Window->Edit2->Text(), "127.0.3.25") << "the keys were handled before the lookup wrote its answer";
  EXPECT_EQ(Window->Edit1->Text(), "mail.example.test");
}

}  // namespace
