// The hourglass must reach the X server before the resolver blocks the loop:
// a second X connection, asked from inside the resolver call, must already see
// the toolkit's wait cursor itself, not merely some other cursor.
#include "app/DnsCall.h"
#include "platform/qt/Backend.h"
#include "tests/support/ResolverObserver.h"
#include "tests/support/Sandbox.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include "tests/xserver/XServerQueries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Described(const TShownCursor& Cursor) {
  if (!Cursor.Known) return "(no answer)";
  return "'" + Cursor.Name + "' " + std::to_string(Cursor.Width) + "x" + std::to_string(Cursor.Height) + " hot " +
         std::to_string(Cursor.XHot) + "," + std::to_string(Cursor.YHot) + " serial " + std::to_string(Cursor.Serial);
}

// What the server shows once it holds still for a moment.
bool WaitForSettledCursor(TShownCursor& Cursor) {
  TShownCursor last;
  return QTest::qWaitFor(
      [&] {
        Cursor = ShownCursor();
        const bool settled = Cursor.Known && Cursor.LooksLike(last);
        last = Cursor;
        return settled;
      },
      5000);
}

TEST(CursorOnXServer, HourGlassIsShownBeforeTheResolverIsAsked) {
  RequireSandbox();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  // A theme's wait cursor is animated, and the server then reports only its
  // frames, unnamed and changing; unanimated it is one picture with the
  // theme's name. libXcursor reads this once, when the process loads its
  // first cursor: that is for the window below.
  setenv("XCURSOR_ANIM", "false", 1);
  auto* window = new TfmDNScall(Application);
  window->Show();
  QWidget* widget = NativeWidget(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  // Over the window's background, where no control sets a cursor of its own.
  const QPoint background = widget->mapToGlobal(QPoint(240, 78));
  ASSERT_TRUE(WarpPointerTo(background.x(), background.y()));
  TShownCursor arrow;
  ASSERT_TRUE(WaitForSettledCursor(arrow)) << Described(arrow);

  // The toolkit's own wait cursor as the server shows it over the window,
  // set while the loop runs freely.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  TShownCursor hourGlass;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (hourGlass = ShownCursor()).Known && !hourGlass.LooksLike(arrow); }, 5000))
      << "the toolkit's wait cursor never showed";
  ASSERT_TRUE(WaitForSettledCursor(hourGlass)) << "the wait cursor does not hold still: " << Described(hourGlass);
  QGuiApplication::restoreOverrideCursor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShownCursor().LooksLike(arrow); }, 5000));

  static TShownCursor during;
  during = {};
  TResolverObserver observer;
  observer.ByName = [](const char* name) {
    during = ShownCursor();
    return DefaultResolverCalls.GetHostByName(name);
  };
  window->Edit1->SetText("trio.veskari.test");
  window->Button1Click(window->Button1);
  EXPECT_EQ(window->Edit2->Text(), "127.0.2.1");
  EXPECT_TRUE(during.LooksLike(hourGlass)) << "the X server showed " << Described(during)
                                           << " when the resolver was asked, not " << Described(hourGlass)
                                           << " (before the lookup: " << Described(arrow) << ")";

  TShownCursor after;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (after = ShownCursor()).LooksLike(arrow); }, 5000))
      << "the window's cursor did not come back after the lookup: " << Described(after);
  delete window;
}

}  // namespace
