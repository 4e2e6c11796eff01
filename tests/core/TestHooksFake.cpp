/*
 * Carries out the test hooks on the fake back end. Keys, clicks and activation go to the raw event
 * handlers through FakeKey or FakeInput, while work meant to arrive from outside is queued with
 * FakePost or FakePostSystem. What a window shows is read back from the fake's own record of it,
 * found with FakeWindowOf.
 */
#include "platform/Forms.h"
#include "platform/fake/Backend.h"
#include "tests/core/TestHooks.h"

void DeliverKey(TControl* Target, const TRawKey& Key, bool Up) {
  FakeKey(Target, Key, Up);
}

void DeliverClick(TControl* Target) {
  FakeInput([Target] { RawMouseDown(Target, TMouseButton::mbLeft); });
  FakeInput([Target] { RawMouseUp(Target, TMouseButton::mbLeft, true); });
}

void DeliverDeactivation(TForm* Form) {
  FakeInput([Form] { RawDeactivated(Form); });
}

void DeliverActivation(TForm* Form) {
  FakeInput([Form] { RawActivated(Form); });
}

void PostToLoop(std::function<void()> Message) {
  FakePost(std::move(Message));
}

bool WaitUntil(const std::function<bool()>& Done) {
  // A single pass over the queue decides: there is no deadline and no second try.
  Application->ProcessMessages();
  return Done();
}

void ResetBetweenTests() {
  FakeReset();
}

// The fake edit knows only whether its whole text is selected.
std::string SelectedText(const TControl* Control) {
  const TNativeControl* native = FakeWindowOf(Control);
  return native && native->AllSelected ? native->Text : std::string();
}

bool DrawnPressed(const TControl* Control) {
  const TNativeControl* native = FakeWindowOf(Control);
  return native && native->Pressed;
}

TCursor ShownCursor() {
  return FakeCursor();
}

std::optional<int> CursorsSet() {
  return FakeCursorsSet();
}

// Form needs its window already, since the record is read directly.
bool DrawnWithDialogFrame(const TControl* Form) {
  return FakeWindowOf(Form)->Style == TBorderStyle::bsDialog;
}

std::optional<TToldWindow> ToldWindow(const TControl* Control) {
  const TNativeControl* native = FakeWindowOf(Control);
  if (!native) return std::nullopt;
  return TToldWindow{native->Bounds,   native->Client,    native->FontName, native->FontHeight, native->MessageFont,
                     native->Color,    native->TextColor, native->Icon,     native->WordWrap,   native->Modal};
}

std::optional<int> ModalFormsTold() {
  return FakeModalFormsTold();
}

bool OneMessageAStep() {
  return true;
}

std::optional<int> WindowsLeft() {
  return FakeWindowsLeft();
}

void SystemClosesFromWorker(TForm* Form) {
  // Two layers: FakeInput is entered only when the posted step runs, not when it is queued.
  FakePostSystem([Form] { FakeInput([Form] { RawCloseRequest(Form); }); });
}

void KeyReachesFromWorker(TControl* Control) {
  FakePostSystem([Control] {
    // Press and release share the identity -38, which makes them one key; only the press carries a
    // character.
    FakeKey(Control, {-38, 'A', 0, false, 'a', false}, false);
    FakeKey(Control, {-38, 'A', 0, false, 0, false}, true);
  });
}

// New text leaves the fake edit's caret after it.
void PlaceCaretAtEnd(const TControl* Control) {
  Native::SetText(NativeHandleOf(Control), FakeWindowOf(Control)->Text);
}

void DuringTheCall(const std::function<void()>& Steps) {
  FakePostSystem(Steps);
}

void SystemClicksFromWorker(TControl* Button) {
  FakePostSystem([Button] { FakeInput([Button] { RawButtonClicked(Button); }); });
}

void SystemPastesFromWorker(TControl* Edit, const std::string& Text) {
  // Text is captured by value, so the posted step does not depend on the caller's string.
  FakePostSystem([Edit, Text] { FakeInput([Edit, Text] { RawPaste(Edit, Text); }); });
}
