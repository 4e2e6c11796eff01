// The hourglass must reach the X server before the resolver blocks the loop:
// a second X connection, asked from inside the resolver call, must already see it.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/Sandbox.h"

#include <QApplication>
#include <QTest>

#include "tests/xserver/XServerQueries.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorOnXServer, HourGlassIsShownBeforeTheResolverIsAsked) {
  RequireSandbox();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  auto* window = new TfmDNScall(Application);
  window->Show();
  QWidget* widget = NativeWidget(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  // Over the window's background, where no control sets a cursor of its own.
  const QPoint background = widget->mapToGlobal(QPoint(240, 78));
  ASSERT_TRUE(WarpPointerTo(background.x(), background.y()));
  // The window's own cursor once the server shows it and it holds still.
  unsigned long before = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&before] {
        const unsigned long now = ShownCursorSerial();
        const bool settled = now != 0 && now == before;
        before = now;
        return settled;
      },
      5000));

  static unsigned long during = 0;
  TResolverObserver observer;
  observer.ByName = [](const char* name) {
    during = ShownCursorSerial();
    return DefaultResolverCalls.GetHostByName(name);
  };
  window->Edit1->SetText("trio.veskari.test");
  window->Button1Click(window->Button1);
  EXPECT_EQ(window->Edit2->Text(), "127.0.2.1");
  EXPECT_NE(during, before) << "the hourglass had not reached the X server when the resolver was asked";

  EXPECT_TRUE(QTest::qWaitFor([before] { return ShownCursorSerial() == before; }, 5000))
      << "the window's cursor did not come back after the lookup";
  delete window;
}

}  // namespace
