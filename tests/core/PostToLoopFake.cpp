#include "platform/fake/Backend.h"
#include "tests/core/PostToLoop.h"

void PostToLoop(std::function<void()> Message) {
  FakePost(std::move(Message));
}

void DropPostedMessages() {
  FakeReset();
}

// The fake edit knows only whether its whole text is selected.
std::string SelectedText(const TControl* Control) {
  const TNativeControl* native = FakeWindowOf(Control);
  return native && native->AllSelected ? native->Text : std::string();
}

void SystemClosesFromWorker(TForm* Form) {
  FakePostSystem([Form] { RawCloseRequest(Form); });
}

void KeyReachesFromWorker(TControl* Control) {
  FakePostSystem([Control] {
    RawKeyDown(Control, {-38, 'A', 0, false, 'a', false});
    RawKeyUp(Control, {-38, 'A', 0, false, 0, false});
  });
}

// New text leaves the fake edit's caret after it.
void PlaceCaretAtEnd(const TControl* Control) {
  Native::SetText(NativeHandleOf(Control), FakeWindowOf(Control)->Text);
}
