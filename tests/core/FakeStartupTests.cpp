// The start-up and shutdown, on the fake back end only: it can refuse a
// start-up or a window as a system with no display or no resources left does,
// and be started again, which the real toolkits are not made for.
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/core/BlockingCall.h"
#include "platform/fake/Backend.h"
#include "tests/core/TestHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

void StartWith(const char* ProgramPath) {
  std::vector<char*> words{const_cast<char*>(ProgramPath), const_cast<char*>("first"), const_cast<char*>(""),
                           const_cast<char*>("Second word"), nullptr};
  int count = static_cast<int>(words.size()) - 1;
  PlatformStartup(count, words.data());
}

// One line on stderr, the program's file name and the cause, and status 1.
TEST(FakeStartupDeathTest, RefusalEndsTheProgramWithOneLineNamingIt) {
  struct TCase {
    const char* Case;
    void (*Act)();
    const char* Line;
  };
  const TCase cases[] = {
      {"no_window_system",
       [] {
         PlatformShutdown();
         FakeRefuseNext("no display");
         StartWith("/opt/tools/veskari-probe.bin");
       },
       "^veskari-probe.bin: no display\n$"},
      {"window_refused",
       [] {
         FakeRefuseNext("the window system refuses a window");
         new TForm(Application);
       },
       "^core_tests_fake: the window system refuses a window\n$"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    EXPECT_EXIT(row.Act(), testing::ExitedWithCode(1), row.Line);
  }
}

TEST(FakeStartup, ShutdownLeavesNothingAndTheNextStartUpBeginsAfresh) {
  bool handled = false;
  PostToLoop([&handled] { handled = true; });
  PlatformShutdown();
  EXPECT_EQ(Application, nullptr);
  EXPECT_EQ(Screen, nullptr);
  StartWith("/opt/tools/core_tests_fake");
  ASSERT_NE(Application, nullptr);
  ASSERT_NE(Screen, nullptr);
  // What was posted before the shutdown is gone with it.
  Application->ProcessMessages();
  EXPECT_FALSE(handled);
  EXPECT_EQ(ParamCount(), 2);
}

// On the fake back end a loop with nothing left to handle would wait for
// ever; it ends instead, and so does a modal form's.
TEST(FakeStartup, ModalLoopWithNothingLeftToHandleEnds) {
  TForm dialog(Application);
  dialog.SetClientSize(120, 60);
  EXPECT_EQ(dialog.ShowModal(), mrNone);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.InModalLoop());
}

// The main form's life, from the first form made to the end of the loop; the
// platform is started again after it, as a terminated application stays so.
TEST(FakeStartup, MainFormRunsTheLoopAndItsClosingEndsIt) {
  TForm* main = nullptr;
  TForm* second = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), main);
  bool handled = false;
  PostToLoop([&handled] { handled = true; });
  Application->ProcessMessages();
  EXPECT_TRUE(handled);
  // Closing another form hides it and ends nothing.
  second->Show();
  second->Close();
  EXPECT_FALSE(second->Visible());
  EXPECT_FALSE(Application->Terminated());
  bool shownInTheLoop = false;
  PostToLoop([main, &shownInTheLoop] {
    shownInTheLoop = main->Visible();
    main->Close();
  });
  bool leftForLater = false;
  PostToLoop([&leftForLater] { leftForLater = true; });
  Application->Run();
  EXPECT_TRUE(shownInTheLoop);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(main->Visible());
  EXPECT_FALSE(leftForLater);
  // Once terminated, neither the main loop nor a modal one runs again.
  Application->Run();
  EXPECT_FALSE(main->Visible());
  EXPECT_EQ(second->ShowModal(), mrNone);
  EXPECT_FALSE(leftForLater);
  delete second;
  EXPECT_EQ(Application->MainForm(), main);
  delete main;
  EXPECT_EQ(Application->MainForm(), nullptr);
  // What the application still owns goes with its forms.
  TForm* left = nullptr;
  Application->CreateForm(left);
  EXPECT_EQ(Application->MainForm(), left);
  Application->DestroyForms();
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
  PlatformShutdown();
  StartWith("/opt/tools/core_tests_fake");
}

// The main form's close that came during a held call ends the program after
// it; nothing that came after the close is handled, as the loop would have
// ended before it.
TEST(FakeStartup, AKeptCloseOfTheMainFormEndsTheProgramAndWhatCameAfterIt) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  auto* button = new TButton(main, main);
  std::vector<std::string> log;
  button->OnClick = [&log](TObject*) { log.push_back("click"); };
  PostToLoop([main, button] {
    RunBlockingCall([main, button] {
      FakePostSystem([main] { FakeInput([main] { RawCloseRequest(main); }); });
      // Another program's click, which a hidden form's button still takes.
      FakePostSystem([button] { FakeInput([button] { RawButtonClicked(button); }); });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(main->Visible());
  EXPECT_TRUE(log.empty()) << "handled after the close: " << log.front();
  Application->DestroyForms();
  PlatformShutdown();
  StartWith("/opt/tools/core_tests_fake");
}

}  // namespace
