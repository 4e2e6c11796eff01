// A lookup that the DNS server holds, on a real X server: while the resolver
// works, the window answers the window manager's ping, repaints what another
// window covered and shows the hourglass, and the keys typed meanwhile are
// handled once the lookup has ended, in their order. All of it is done to the
// window from outside, over X connections of the test's own, as a user's
// desktop would; the DNS server (a relay in front of dnsmasq) holds the query
// until the test lets it go.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/faults/DnsServerControl.h"
#include "tests/support/Sandbox.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include "tests/xserver/XServerQueries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the test's own X connections saw while the query was held.
struct TDuringTheLookup {
  bool QueryHeld = false;
  bool Pinged = false;
  bool Covered = false;
  bool Repainted = false;
  std::vector<TShownCursor> Cursors;
};

// Runs the command; true when it ended with status 0.
bool Shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

TShownCursor SettledCursor() {
  TShownCursor last, now;
  (void)QTest::qWaitFor(
      [&] {
        now = ShownCursor();
        const bool settled = now.Known && now.LooksLike(last);
        last = now;
        return settled;
      },
      5000);
  return now;
}

TEST(LookupOnXServer, WindowStaysAliveWhileTheResolverHoldsALookup) {
  RequireSandbox();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  // The resolver's own time-out only ends a lookup that the test never lets go.
  setenv("RES_OPTIONS", "timeout:5 attempts:1", 1);
  setenv("XCURSOR_ANIM", "false", 1);
  TDnsServerControl server;
  server.Serve(TServerFault::Holds);

  auto* window = new TfmDNScall(Application);
  window->Show();
  QWidget* widget = NativeWidget(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  const int width = widget->width(), height = widget->height();
  const QPoint edit1 = NativeWidget(window->Edit1)->mapToGlobal(QPoint(10, 10));
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(edit1.x()) + " " + std::to_string(edit1.y()) + " click 1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Edit1->Focused() && widget->isActiveWindow(); }, 5000));
  window->Edit1->SetText("trio.veskari.test");
  // Over the window's background, where no control sets a cursor of its own.
  ASSERT_TRUE(WarpPointerTo(origin.x() + 240, origin.y() + 78));
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const TShownCursor hourGlass = SettledCursor();
  QGuiApplication::restoreOverrideCursor();
  const TShownCursor arrow = SettledCursor();
  ASSERT_TRUE(hourGlass.Known && !hourGlass.LooksLike(arrow)) << "no wait cursor to tell apart";
  QApplication::processEvents();
  const std::vector<unsigned long> painted = ScreenPixels(origin.x(), origin.y(), width, height);
  ASSERT_FALSE(painted.empty());

  // The user's side, while the loop of this thread is inside the lookup.
  TDuringTheLookup seen;
  std::atomic<bool> userDone{false};
  const unsigned long xWindow = widget->winId();
  std::thread user([&] {
    const auto heldBy = std::chrono::steady_clock::now() + 5s;
    if (Shell("xdotool key Return")) {
      while (server.Faulted() == 0 && std::chrono::steady_clock::now() < heldBy) std::this_thread::yield();
      seen.QueryHeld = server.Faulted() > 0;
    }
    if (seen.QueryHeld) {
      seen.Cursors.push_back(ShownCursor());
      seen.Pinged = AnswersPing(xWindow, 1s);
      seen.Covered = CoverAndUncover(origin.x(), origin.y(), width, height, 2s);
      const auto repaintBy = std::chrono::steady_clock::now() + 2s;
      while (!seen.Repainted && std::chrono::steady_clock::now() < repaintBy)
        seen.Repainted = ScreenPixels(origin.x(), origin.y(), width, height) == painted;
      // Into the other field, whose text the keyboard's focus selects: the
      // typing replaces the answer the lookup is to write there first.
      Shell("xdotool key Tab && xdotool type --delay 10 127.0.3.25 && xdotool key Return");
      seen.Cursors.push_back(ShownCursor());
    }
    server.Heal();
    userDone = true;
  });
  const bool ended = QTest::qWaitFor(
      [&] { return userDone.load() && window->Edit1->Text() == "mail.example.test"; }, 20000);
  user.join();

  ASSERT_TRUE(seen.QueryHeld) << "Enter in the field sent no query to the server";
  EXPECT_TRUE(seen.Pinged) << "no reply to _NET_WM_PING within a second";
  EXPECT_TRUE(seen.Covered) << "the covering window never showed";
  EXPECT_TRUE(seen.Repainted) << "what the other window covered was not painted again";
  for (const TShownCursor& cursor : seen.Cursors) EXPECT_TRUE(cursor.LooksLike(hourGlass)) << "no hourglass";
  EXPECT_TRUE(ended) << "the keys typed during the lookup gave no reverse lookup";
  EXPECT_EQ(window->Edit2->Text(), "127.0.3.25") << "the keys were handled before the lookup wrote its answer";
  EXPECT_EQ(window->Edit1->Text(), "mail.example.test");
  delete window;
}

}  // namespace
