// The styled message dialog in real modal runs: a timer finds the active modal
// window and sends it real key and mouse events, as a user would.
#include "dialogs/TevDLG.h"
#include "platform/Random.h"
#include "platform/qt/Backend.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The seed, the addressee's sex and the caption setting are globals that the dialog's builder
// reads, so a value left by one test would change the captions of the next. They are cleared on
// both sides of each test; the cursor is put back afterwards, because one test leaves the
// hourglass set.
class MessageDialog : public testing::Test {
protected:
  void SetUp() override {
    RandSeed = 0;
    AddresseeSex = 0;
    KeepStandardCaptions = false;
  }
  void TearDown() override {
    RandSeed = 0;
    AddresseeSex = 0;
    KeepStandardCaptions = false;
    Screen->SetCursor(crDefault);
  }

  // Shows the dialog modally; Act runs inside the modal loop on the active modal window.
  static int RunModal(TForm* dialog, const std::function<void(QWidget*)>& act) {
    // Queued before ShowModal blocks, the zero timer fires once the modal loop turns, when the
    // dialog is already up. A failed ASSERT_NE leaves only this lambda, so the run then ends by
    // the guard below.
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      act(modal);
    });
    // Ends a run that act did not close: after 5 seconds the modal result becomes -1, which is
    // none of the results the rows expect, so a test fails instead of hanging. As a local object
    // the timer is gone once the run returns and cannot reach a dialog deleted later.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [dialog] { dialog->SetModalResult(-1); });
    guard.start(5000);
    return dialog->ShowModal();
  }

  // The name must be that of an existing part: "Message" is there for every type tested, "Image"
  // only where the type has an icon.
  static QWidget* Part(TForm* dialog, const char* name) {
    return NativeWidget(static_cast<TControl*>(dialog->FindComponent(name)));
  }
};

// Enter and left clicks give mrOk, Esc gives mrNo and the close box mrCancel, so a caller can tell
// the three ways out apart. Each row builds a new dialog, so no modal result carries over to the
// next.
TEST_F(MessageDialog, ClosingRulesGiveTheirModalResults) {
  struct TCase {
    const char* Case;
    std::function<void(QWidget* modal, TForm* dialog)> Act;
    int Expected;
  };
  const TCase cases[] = {
      {"enter", [](QWidget* modal, TForm*) { QTest::keyClick(modal, Qt::Key_Return); }, mrOk},
      {"keypad_enter", [](QWidget* modal, TForm*) { QTest::keyClick(modal, Qt::Key_Enter); }, mrOk},
      {"escape", [](QWidget* modal, TForm*) { QTest::keyClick(modal, Qt::Key_Escape); }, mrNo},
      // The characters of a Windows keyboard: Ctrl+M is Enter's, Ctrl+[ is Esc's.
      {"ctrl_m", [](QWidget* modal, TForm*) { QTest::keyClick(modal, Qt::Key_M, Qt::ControlModifier); }, mrOk},
      {"ctrl_bracket",
       [](QWidget* modal, TForm*) { QTest::keyClick(modal, Qt::Key_BracketLeft, Qt::ControlModifier); }, mrNo},
      {"shift_enter", [](QWidget* modal, TForm*) { QTest::keyClick(modal, Qt::Key_Return, Qt::ShiftModifier); },
       mrOk},
      {"click_on_text", [](QWidget*, TForm* d) { QTest::mouseClick(Part(d, "Message"), Qt::LeftButton); }, mrOk},
      {"click_on_icon", [](QWidget*, TForm* d) { QTest::mouseClick(Part(d, "Image"), Qt::LeftButton); }, mrOk},
      {"click_on_background",
       [](QWidget* modal, TForm*) {
         // Two pixels in from the bottom right corner lies in the margin, beyond the icon and the
         // text, so the form itself gets the click.
         QTest::mouseClick(modal, Qt::LeftButton, Qt::NoModifier, QPoint(modal->width() - 2, modal->height() - 2));
       },
       mrOk},
      {"close_box", [](QWidget* modal, TForm*) { modal->close(); }, mrCancel},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    std::unique_ptr<TForm> dialog(BuildTypedMessage("Closing\rrules", mtInformation));
    TForm* raw = dialog.get();
    EXPECT_EQ(RunModal(raw, [&row, raw](QWidget* modal) { row.Act(modal, raw); }), row.Expected);
    // Closing only hides the dialog: the unique_ptr still owns it, so it can be asked afterwards.
    EXPECT_FALSE(dialog->Visible());
  }
}

// Each part closes the dialog through its own click handler, called once.
TEST_F(MessageDialog, ClickGoesToThePartClickedOnly) {
  struct TCase {
    const char* Part;  // "" for the background
    // A negative x stands for a point two pixels in from the window's bottom right corner, which
    // is known only once the dialog is shown.
    QPoint At;
  };
  const TCase cases[] = {{"Message", {2, 2}}, {"Image", {5, 5}}, {"", {-1, -1}}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(*row.Part ? row.Part : "background");
    std::unique_ptr<TForm> dialog(BuildTypedMessage("Parts", mtConfirmation));
    std::vector<std::string> clicked;
    // The form is listed along with its components, so a click on a part that went on to the form
    // as well would be recorded too.
    std::vector<TControl*> parts{dialog.get()};
    for (int i = 0; i < dialog->ComponentCount(); ++i) parts.push_back(static_cast<TControl*>(dialog->Components(i)));
    for (TControl* part : parts) {
      // The capture copies the old handler before the assignment replaces it. The wrapper then
      // calls that copy after noting the name, so the dialog still closes as it would without the
      // wrapper.
      part->OnClick = [&clicked, part, handler = part->OnClick](TObject* sender) {
        clicked.push_back(part->Name());
        handler(sender);
      };
    }
    TForm* raw = dialog.get();
    const int result = RunModal(raw, [&row, raw](QWidget* modal) {
      QWidget* target = *row.Part ? Part(raw, row.Part) : modal;
      const QPoint at = row.At.x() < 0 ? QPoint(modal->width() - 2, modal->height() - 2) : row.At;
      QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    });
    EXPECT_EQ(result, mrOk);
    // The whole list is compared: a second handler called for the same click, or the same one
    // called twice, would make it longer than one entry.
    EXPECT_EQ(clicked, (std::vector<std::string>{*row.Part ? row.Part : ""}));
  }
}

TEST_F(MessageDialog, EachTypeHasItsIconAndOnlyACloseBox) {
  struct TCase {
    TMsgDlgType Type;
    TSystemIcon Icon;
  };
  const TCase cases[] = {{mtWarning, TSystemIcon::Warning},
                         {mtError, TSystemIcon::Error},
                         {mtInformation, TSystemIcon::Information},
                         {mtConfirmation, TSystemIcon::Question}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Type);
    std::unique_ptr<TForm> dialog(CreateMessageDialog("Icon", row.Type, 0));
    // The icon is component 0 and the text component 1. The count is asserted first because the
    // next line casts component 0 to an image, which would be wrong for a dialog without an icon.
    ASSERT_EQ(dialog->ComponentCount(), 2);
    EXPECT_EQ(static_cast<TImage*>(dialog->Components(0))->Icon(), row.Icon);
    const Qt::WindowFlags flags = NativeWidget(dialog.get())->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  }
}

// As Qt's accessibility interfaces give the parts to a screen reader.
TEST_F(MessageDialog, ScreenReadersHearTheIconsMeaningAndTheText) {
  struct TCase {
    const char* Case;
    TMsgDlgType Type;
    const char* IconName;
  };
  const TCase cases[] = {{"warning", mtWarning, "Warning"},
                         {"error", mtError, "Error"},
                         {"information", mtInformation, "Information"},
                         {"confirmation", mtConfirmation, "Question"}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    std::unique_ptr<TForm> dialog(CreateMessageDialog("Line one\rline two", row.Type, 0));
    QAccessibleInterface* icon = QAccessible::queryAccessibleInterface(Part(dialog.get(), "Image"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->role(), QAccessible::Graphic);
    EXPECT_EQ(icon->text(QAccessible::Name).toStdString(), row.IconName);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(Part(dialog.get(), "Message"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    // The carriage return given to the builder reaches the screen reader as a line feed, so the
    // two lines stay apart.
    EXPECT_EQ(text->text(QAccessible::Name).toStdString(), "Line one\nline two");
    // The text is one of the dialog's own parts, where a screen reader reads a dialog's text.
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(NativeWidget(dialog.get()));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->role(), QAccessible::Dialog);
    // indexOfChild gives -1 for an interface that is not a direct child, so 0 or more means the
    // text was found.
    EXPECT_GE(form->indexOfChild(text), 0);
  }
}

TEST_F(MessageDialog, OtherKeysAndRightClicksLeaveItOpen) {
  std::unique_ptr<TForm> dialog(BuildTypedMessage("Stay", mtWarning));
  TForm* raw = dialog.get();
  bool stillOpen = false;
  const int result = RunModal(raw, [raw, &stillOpen](QWidget* modal) {
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_F1, Qt::Key_Tab, Qt::Key_Backspace})
      QTest::keyClick(modal, key);
    // Ctrl+Enter gives a line feed and Alt+Enter a system character: neither is Enter's.
    QTest::keyClick(modal, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(modal, Qt::Key_Return, Qt::AltModifier);
    QTest::mouseClick(Part(raw, "Message"), Qt::RightButton);
    // A left press on the text whose release comes over the background is no click.
    QWidget* message = Part(raw, "Message");
    // Both events are sent to the text itself, as Qt does while a button is held: the pressed
    // widget keeps the mouse. Only the position, 3 pixels past its width, tells it that the
    // release came elsewhere.
    QTest::mousePress(message, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(message, Qt::LeftButton, Qt::NoModifier, QPoint(message->width() + 3, 2));
    // Read inside the modal loop and before the last Enter, since after RunModal the dialog is
    // closed in any case. That Enter shows the dialog still answers, and ends the run without
    // waiting for the guard.
    stillOpen = raw->Visible() && raw->ModalResult() == mrNone;
    QTest::keyClick(modal, Qt::Key_Return);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, mrOk);
}

TEST_F(MessageDialog, CursorIsTheDefaultWhileOpenAndComesBackAfterwards) {
  Screen->SetCursor(crHourGlass);
  std::unique_ptr<TForm> dialog(BuildTypedMessage("Cursor", mtInformation));
  // Starts as the hourglass, so that an act that never ran fails the check below instead of
  // passing it.
  TCursor during = crHourGlass;
  RunModal(dialog.get(), [&during](QWidget* modal) {
    during = Screen->Cursor();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  EXPECT_EQ(during, crDefault);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
}

TEST_F(MessageDialog, WindowActiveBeforeIsActiveAgain) {
  TForm owner(Application);
  owner.SetBounds(0, 0, 200, 100);
  owner.Show();
  // A window becomes active only when the window system says so, some time after Show, hence the
  // waits here and at the end. Without this first check the last one could not show that the
  // activation came back.
  ASSERT_TRUE(QTest::qWaitForWindowActive(NativeWidget(&owner)));
  std::unique_ptr<TForm> dialog(BuildTypedMessage("Back", mtInformation));
  RunModal(dialog.get(), [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  EXPECT_TRUE(QTest::qWaitForWindowActive(NativeWidget(&owner)));
}

TEST_F(MessageDialog, CaptionsFollowTheSetting) {
  struct TCase {
    TMsgDlgType Type;
    const char* Own;
    const char* Standard;
  };
  const TCase cases[] = {
      {mtWarning, "Предупреждение :", "Warning"},
      {mtError, "Ошибка :", "Error"},
      {mtInformation, "К Вашему сведению :", "Information"},
      {mtConfirmation, "Послушайте, голубчик :", "Confirm"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Standard);
    for (bool keep : {false, true}) {
      // A confirmation draws its form of address, and each draw moves the seed. Reset before each
      // build, the first draw is 0, which gives the "голубчик" of the table above.
      RandSeed = 0;
      KeepStandardCaptions = keep;
      std::unique_ptr<TForm> dialog(BuildTypedMessage("Caption", row.Type));
      EXPECT_EQ(dialog->Caption(), keep ? row.Standard : row.Own);
    }
  }
  // The custom type has no caption of its own in either setting and takes the application's title.
  for (bool keep : {false, true}) {
    KeepStandardCaptions = keep;
    std::unique_ptr<TForm> dialog(BuildTypedMessage("Caption", mtCustom));
    EXPECT_EQ(dialog->Caption(), Application->Title());
  }
}

TEST_F(MessageDialog, ConfirmationsAddressTheUserByTheFixedDrawSequence) {
  struct TCase {
    const char* Case;
    // Only 2 selects the feminine forms; the rows show 0 and 1 both giving the masculine ones.
    std::int32_t Sex;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"masculine", 0, {"Послушайте, голубчик :", "Послушайте, голубчик :", "Послушайте, любимый Вы наш :"}},
      {"masculine_for_other_values", 1, {"Послушайте, голубчик :", "Послушайте, голубчик :", "Послушайте, любимый Вы наш :"}},
      {"feminine", 2, {"Послушайте, голубушка :", "Послушайте, голубушка :", "Послушайте, любимая Вы наша :"}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    // Set once for the row and not for each dialog, because the sequence is what is tested: from 0
    // the draws are 0, 0 and 5, so the first form comes twice and then the last of the six.
    RandSeed = 0;
    AddresseeSex = row.Sex;
    std::vector<std::string> captions;
    for (int i = 0; i < 3; ++i) {
      std::unique_ptr<TForm> dialog(BuildTypedMessage("Sure?", mtConfirmation));
      captions.push_back(dialog->Caption());
    }
    EXPECT_EQ(captions, row.Expected);
  }
}

TEST_F(MessageDialog, StandardCaptionsMakeNoRandomDraw) {
  KeepStandardCaptions = true;
  for (TMsgDlgType type : {mtWarning, mtError, mtInformation, mtConfirmation, mtCustom}) {
    SCOPED_TRACE(type);
    RandSeed = 0;
    std::unique_ptr<TForm> dialog(BuildTypedMessage("No draw", type));
    // A draw would have moved the seed: if it stayed at 0, every draw from there would be alike,
    // and the fixed sequence 0, 0, 5 could not come. A seed still at 0 therefore means that
    // nothing was drawn.
    EXPECT_EQ(RandSeed, 0u);
  }
}

TEST_F(MessageDialog, EachDrawPicksItsFormOfAddressFromBothTables) {
  struct TCase {
    int Index;
    const char* Male;
    const char* Female;
  };
  const TCase cases[] = {{0, "голубчик", "голубушка"},       {1, "уважаемый", "уважаемая"},
                         {2, "сударь", "сударыня"},           {3, "мужчина", "барышня"},
                         {4, "почтеннейший", "почтеннейшая"}, {5, "любимый Вы наш", "любимая Вы наша"}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Index);
    // The first generator state whose next draw is this index.
    std::uint32_t seed = 0;
    // Random moves RandSeed itself, so the candidate is kept in seed and written back before each
    // build. Index 0 is found at once, as the first draw from 0 is 0; the loop has no other end
    // than a hit, so an index outside 0 to 5 would never leave it.
    for (;; ++seed) {
      RandSeed = seed;
      if (Random(6) == row.Index) break;
    }
    for (std::int32_t sex : {0, 2}) {
      // The same state is set for both sexes, so the draw gives the same index and only the table
      // differs. For index 2 that is "сударь" and then "сударыня".
      RandSeed = seed;
      AddresseeSex = sex;
      std::unique_ptr<TForm> dialog(BuildTypedMessage("Form", mtConfirmation));
      EXPECT_EQ(dialog->Caption(), std::string("Послушайте, ") + (sex == 2 ? row.Female : row.Male) + " :");
    }
  }
}

TEST(RandomGenerator, DrawsFromAFreshStartAreFixed) {
  RandSeed = 0;
  std::vector<int> draws;
  for (int i = 0; i < 6; ++i) draws.push_back(Random(6));
  // The caption tests rest on the first three of these numbers. A change in the generator's
  // arithmetic shows here by itself, apart from any dialog.
  EXPECT_EQ(draws, (std::vector<int>{0, 0, 5, 1, 1, 4}));
  // This test runs without the fixture, so it has to put the seed back itself.
  RandSeed = 0;
}

TEST_F(MessageDialog, StyledDialogIsTheBuildersLessFortyPixelsOnAqua) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "standard captions" : "own captions");
    KeepStandardCaptions = keep;
    std::unique_ptr<TForm> built(CreateMessageDialog("Height", mtInformation, 0));
    std::unique_ptr<TForm> styled(BuildTypedMessage("Height", mtInformation));
    // Only the height differs. With the top edge unchanged, the 40 pixels are taken off at the
    // bottom.
    EXPECT_EQ(styled->Height(), built->Height() - 40);
    EXPECT_EQ(styled->Top(), built->Top());
    EXPECT_EQ(styled->Left(), built->Left());
    EXPECT_EQ(styled->Width(), built->Width());
    // A colour value holds blue in the highest of its three bytes and red in the lowest, so
    // 0x00FFFF00 is full blue, full green and no red: the QColor(0, 255, 255) expected of the
    // window's palette.
    EXPECT_EQ(styled->Color(), 0x00FFFF00);
    EXPECT_EQ(NativeWidget(styled.get())->palette().color(QPalette::Window), QColor(0, 255, 255));
    // The aqua belongs to the styled dialog alone; the builder leaves the button face colour.
    EXPECT_EQ(built->Color(), clBtnFace);
  }
}

// The application's palette for one test, with another WindowText, as a dark
// colour scheme gives it.
class TWindowTextScope {
public:
  // The palette is saved before the early return, so the destructor can restore it whether or not
  // a colour was given.
  explicit TWindowTextScope(const std::optional<QColor>& Color) : FSaved(QApplication::palette()) {
    if (!Color) return;
    QPalette palette = FSaved;
    palette.setColor(QPalette::WindowText, *Color);
    QApplication::setPalette(palette);
  }
  ~TWindowTextScope() { QApplication::setPalette(FSaved); }
  // A copy would restore the palette a second time, possibly while another scope's palette is in
  // force.
  TWindowTextScope(const TWindowTextScope&) = delete;
  TWindowTextScope& operator=(const TWindowTextScope&) = delete;

private:
  QPalette FSaved;
};

TEST_F(MessageDialog, TextOnAquaIsBlackWhateverThePalettesWindowText) {
  struct TCase {
    const char* Case;
    std::optional<QColor> WindowText;
  };
  const TCase cases[] = {
      {"palette_as_it_is", std::nullopt},
      {"dark_palettes_white_text", QColor(255, 255, 255)},
      {"yellow_text", QColor(255, 255, 0)},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    // Declared before the dialog and the label, so it is destroyed after them and its palette
    // holds while they are built and drawn.
    const TWindowTextScope scheme(row.WindowText);
    const QColor schemes = QApplication::palette().color(QPalette::WindowText);
    std::unique_ptr<TForm> dialog(BuildTypedMessage("Readable text on aqua", mtInformation));
    QWidget* message = Part(dialog.get(), "Message");
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // Drawn as the user sees it: aqua (no red) and black, and the edges of
    // the letters between them; a light text colour would bring red in.
    const QImage drawn = message->grab().toImage();
    int dark = 0, reddish = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        // Aqua has green 255 and black 0, so a count below 128 picks the letters' dark cores. Any
        // blend of the two keeps red at 0, while white text would bring red up to 255.
        dark += pixel.green() < 128;
        reddish += pixel.red() > 0;
      }
    // Without this check an empty picture would pass the next one, having no red in it either.
    EXPECT_GT(dark, 20) << "no text drawn";
    EXPECT_EQ(reddish, 0) << "text drawn in another colour than black";
    // On the system's button face the text keeps the palette's colour.
    TForm plain(Application);
    // The counterpart on a plain form: the black text comes with the aqua background and is not a
    // fixed colour of labels.
    auto* label = new TLabel(&plain, &plain);
    EXPECT_EQ(NativeWidget(label)->palette().color(QPalette::WindowText), schemes);
  }
}

// The message font for one test: a fixed, installed face, so that the layout's
// values can be worked out by hand.
class TMessageFontScope {
public:
  // Qt keeps application fonts by widget class name, so only the entry for "QMessageBox" is saved
  // and replaced; the general font stays.
  explicit TMessageFontScope(const QFont& Font) : FSaved(QApplication::font("QMessageBox")) {
    QApplication::setFont(Font, "QMessageBox");
  }
  ~TMessageFontScope() { QApplication::setFont(FSaved, "QMessageBox"); }
  TMessageFontScope(const TMessageFontScope&) = delete;
  TMessageFontScope& operator=(const TMessageFontScope&) = delete;

private:
  QFont FSaved;
};

QFont FixedMessageFont() {
  QFont font("DejaVu Sans Mono");
  // Set in pixels, not points, so the measures do not change with the screen's resolution.
  font.setPixelSize(11);
  return font;
}

// DejaVu Sans Mono at 11 pixels: every character 6.6 pixels wide, so the
// average width X is 6 (whole pixels, 343.2 / 52 rounded down), lines 13
// pixels high (Y = 13). So the side margins are 2X = 12, the top margin
// Y = 13, the text starts 2.5X = 15 right of the icon, and the button band is
// 14/8 Y + 10/8 Y = 22.75 + 16.25, rounded 23 + 16 = 39.
TEST_F(MessageDialog, BuilderLaysOutIconAndTextByTheFontsUnits) {
  const TMessageFontScope font(FixedMessageFont());
  // If the face is not installed, Qt puts another in its place. These two checks then stop the
  // test at the cause, before each number below fails in turn.
  ASSERT_EQ(MessageDialogUnits().X, 6);
  ASSERT_EQ(MessageDialogUnits().Y, 13);
  // "One line": 8 characters, 52.8 pixels, so 53 wide; one line high.
  std::unique_ptr<TForm> dialog(CreateMessageDialog("One line", mtInformation, 0));

  ASSERT_EQ(dialog->ComponentCount(), 2);
  EXPECT_EQ(dialog->Components(0)->Name(), "Image");
  EXPECT_EQ(dialog->Components(1)->Name(), "Message");
  auto* image = static_cast<TImage*>(dialog->Components(0));
  auto* message = static_cast<TControl*>(dialog->Components(1));
  EXPECT_EQ(image->Icon(), TSystemIcon::Information);
  EXPECT_EQ(NativeWidget(image)->geometry(), QRect(12, 13, 32, 32));
  EXPECT_EQ(NativeWidget(message)->geometry(), QRect(12 + 32 + 15, 13, 53, 13));
  // 12 + 32 + 15 + 53 + 12; the icon's 32 rows + 39 for the band + 2 * 13.
  EXPECT_EQ(dialog->ClientWidth(), 124);
  // The icon's 32 rows count here because they are more than the text's single line of 13; the
  // text would set the height only if it were taller.
  EXPECT_EQ(dialog->ClientHeight(), 97);
  EXPECT_EQ(dialog->BorderStyle(), TBorderStyle::bsDialog);
  // Equal smallest and largest sizes mean that the user cannot resize the window.
  EXPECT_EQ(NativeWidget(dialog.get())->minimumSize(), NativeWidget(dialog.get())->maximumSize());
  EXPECT_EQ(dialog->Frame().Border, Native::FixedFrameMetrics(TBorderStyle::bsDialog).Border);
  // Centred on the screen with its full height.
  EXPECT_EQ(dialog->Top(), Screen->Height() / 2 - dialog->Height() / 2);
  // Each size is halved by itself, rounding down, and the halves are then subtracted. Halving the
  // difference can give one pixel less: for 1080 and 125, 540 - 62 is 478, but 955 / 2 is 477.
  EXPECT_EQ(dialog->Left(), Screen->Width() / 2 - dialog->Width() / 2);

  // Three lines without an icon, the longest 4 characters (26.4, so 27
  // pixels): the text at the left margin, 3 * 13 rows high.
  std::unique_ptr<TForm> custom(CreateMessageDialog("abc\rde\rfghi", mtCustom, 0));
  ASSERT_EQ(custom->ComponentCount(), 1);
  EXPECT_EQ(NativeWidget(static_cast<TControl*>(custom->Components(0)))->geometry(), QRect(12, 13, 27, 39));
  EXPECT_EQ(custom->ClientWidth(), 12 + 27 + 12);
  // 104 in all: the first 39 is the three lines of text, the second the button band, which is kept
  // although the dialog has no button.
  EXPECT_EQ(custom->ClientHeight(), 13 + 39 + 39 + 13);
}

// The dialog as the user meets it: where it stands once shown, what it shows.
TEST_F(MessageDialog, IsNotPlacedAgainWhenShown) {
  // Built only for its full height, from which the expected top edge is worked out; the styled
  // dialog is already shorter.
  std::unique_ptr<TForm> built(CreateMessageDialog("Stays", mtInformation, 0));
  std::unique_ptr<TForm> dialog(BuildTypedMessage("Stays", mtInformation));
  const QPoint placed(dialog->Left(), dialog->Top());
  // The native geometry is kept as well as the form's own numbers, since the window could move
  // without Left and Top following.
  const QRect placedNative = NativeWidget(dialog.get())->geometry();
  // 40 pixels less, top edge kept: 20 pixels above where a centred dialog stands.
  EXPECT_EQ(placed.y(), Screen->Height() / 2 - built->Height() / 2);
  QPoint shown(-1, -1);
  QRect shownNative;
  RunModal(dialog.get(), [&](QWidget* modal) {
    shown = QPoint(dialog->Left(), dialog->Top());
    shownNative = modal->geometry();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  EXPECT_EQ(shown, placed);
  EXPECT_EQ(shownNative, placedNative);
}

TEST_F(MessageDialog, TextWrapsAtExactlyHalfTheScreensWidth) {
  const TMessageFontScope font(FixedMessageFont());
  const int half = Screen->Width() / 2;
  // Leaves room for several words in the line, so that there is a space at which it can wrap.
  ASSERT_GT(half, 40);
  // Words of 6.6-pixel characters whose line fills half the screen as far as
  // whole characters go, and one character more: the first stays one line,
  // the second wraps.
  const int letters = static_cast<int>(half / 6.6);
  auto lineOf = [](int count) {
    std::string text;
    // Every fifth character is a space, but never the last one: a count of 10 gives "wwww wwwww".
    // Ending in a letter, the line needs the full width of all its characters.
    for (int i = 0; i < count; ++i) text += (i % 5 == 4 && i + 1 < count) ? ' ' : 'w';
    return text;
  };
  struct TCase {
    const char* Case;
    int Letters;
    int Lines;
  };
  // On a screen 1920 wide, half is 960 and 960 / 6.6 gives 145 letters: 957 pixels, which fit. One
  // more makes 963.6 and has to wrap.
  const TCase cases[] = {{"fills_half_the_width", letters, 1}, {"one_letter_more", letters + 1, 2}};
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    std::unique_ptr<TForm> dialog(CreateMessageDialog(lineOf(row.Letters), mtCustom, 0));
    auto* message = static_cast<TControl*>(dialog->Components(0));
    EXPECT_LE(message->Width(), half);
    EXPECT_EQ(message->Height(), row.Lines * MessageDialogUnits().Y);
  }
}

TEST_F(MessageDialog, CustomTypeHasNoIconAndTextAtTheLeftMargin) {
  std::unique_ptr<TForm> dialog(BuildTypedMessage("Custom", mtCustom));
  ASSERT_EQ(dialog->ComponentCount(), 1);
  EXPECT_EQ(dialog->Components(0)->Name(), "Message");
  // The system's own message font is in use here, so the margin of 2X is worked out from the
  // current units and not written as a number.
  EXPECT_EQ(static_cast<TControl*>(dialog->Components(0))->Left(), 2 * MessageDialogUnits().X);
}

TEST_F(MessageDialog, LoneCarriageReturnBreaksTheLine) {
  // A carriage return followed by a line feed is one break, not two, so "two" and "three" have no
  // empty line between them.
  EXPECT_EQ(DialogLineBreaks("one\rtwo\r\nthree\nfour"), "one\ntwo\nthree\nfour");
  std::unique_ptr<TForm> oneLine(CreateMessageDialog("a", mtCustom, 0));
  std::unique_ptr<TForm> threeLines(CreateMessageDialog("a\rb\rc", mtCustom, 0));
  const int lineHeight = static_cast<TControl*>(oneLine->Components(0))->Height();
  // Compared with the height of a one-line dialog in the same font, so no particular font has to
  // be set for the test.
  EXPECT_EQ(static_cast<TControl*>(threeLines->Components(0))->Height(), 3 * lineHeight);
  EXPECT_EQ(static_cast<QLabel*>(Part(threeLines.get(), "Message"))->text(), "a\nb\nc");
}

}  // namespace
