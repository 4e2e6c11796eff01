// The fake back end's windows: records that keep what the core set. Showing a
// form activates it, as a window system does; the form that loses the
// activation hears of it, and the one that takes it gets the focus unless one
// of its controls has it. Each control that takes the focus is reported, and
// each placing of a form.
#include "platform/fake/Backend.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TNativeControl*> Forms;  // in the order of creation
TNativeControl* Active = nullptr;
TNativeControl* Focus = nullptr;
int ModalBegun = 0;
int Records = 0;  // made and not destroyed; not reset, as the windows live on
TShowState StarterState = TShowState::Normal;

TNativeControl* FormRecordOf(TNativeControl* Handle) {
  return Handle && Handle->Parent ? Handle->Parent : Handle;
}

void ActivateRecord(TNativeControl* Form) {
  // Ends the recursion too: RawFormFocused and SetFocus come back here for the form that is
  // already active.
  if (Form == Active) return;
  TNativeControl* previous = Active;
  // Set before any event goes out, so that calls made back from the core find the new form active.
  Active = Form;
  if (previous) RawDeactivated(static_cast<TForm*>(previous->Control));
  // A focus already inside the form stays. Otherwise the form's record holds it first, and
  // RawFormFocused may move it on through SetFocus to the control the core remembers.
  if (FormRecordOf(Focus) != Form) {
    Focus = Form;
    RawFormFocused(static_cast<TForm*>(Form->Control));
  }
  // The core may answer by activating a modal form instead, so Active need not be Form on return.
  RawActivated(static_cast<TForm*>(Form->Control));
}

// The activation passes to the last shown form that is still visible.
void ActivateAnother(TNativeControl* Going) {
  // Hiding a form that is not active moves neither activation nor focus.
  if (Active != Going) return;
  if (Focus && FormRecordOf(Focus) == Going) Focus = nullptr;
  // Searches backwards by creation: with A, B and C visible and C going, B is activated. Active
  // still names Going here, so ActivateRecord sends it its RawDeactivated.
  for (auto it = Forms.rbegin(); it != Forms.rend(); ++it)
    if (*it != Going && (*it)->Visible) {
      ActivateRecord(*it);
      return;
    }
  // With no other visible form, ActivateRecord is not reached, so Going is told directly.
  Active = nullptr;
  RawDeactivated(static_cast<TForm*>(Going->Control));
  if (Active) RawActivated(static_cast<TForm*>(Active->Control));
}

}  // namespace

const TNativeControl* FakeWindowOf(const TControl* Control) {
  return NativeHandleOf(Control);
}

void FakeResetWindows() {
  Forms.clear();
  Active = nullptr;
  Focus = nullptr;
  ModalBegun = 0;
}

int FakeWindowsLeft() {
  return Records;
}

int FakeModalFormsTold() {
  return ModalBegun;
}

bool FakeRefused(std::string& Failure);

TNativeControl* Native::Create(TControl* Control, TControlKind Kind, TNativeControl* Parent, std::string& Failure) {
  if (FakeRefused(Failure)) return nullptr;
  auto* native = new TNativeControl;
  ++Records;
  native->Control = Control;
  native->Kind = Kind;
  native->Parent = Parent;
  if (Kind == TControlKind::ckForm) Forms.push_back(native);
  return native;
}

void Native::Destroy(TNativeControl* Handle) {
  if (!Handle) return;
  if (Handle == Focus) Focus = nullptr;
  if (Handle->Kind == TControlKind::ckForm) {
    std::erase(Forms, Handle);
    if (Focus && Focus->Parent == Handle) Focus = nullptr;
    // The going window hears nothing more; the activation passes to the last
    // shown window still visible, as the system passes it.
    if (Handle == Active) {
      Active = nullptr;
      for (auto it = Forms.rbegin(); it != Forms.rend(); ++it)
        if ((*it)->Visible) {
          ActivateRecord(*it);
          break;
        }
    }
  }
  --Records;
  delete Handle;
}

void Native::SetControlBounds(TNativeControl* Handle, const TRect& Bounds) {
  Handle->Bounds = Bounds;
}

// Placed by its client area and reported back at once, as Qt places a
// top-level widget and tells of its move and resize.
void Native::SetFormBounds(TNativeControl* Handle, const TFormRects& Rects) {
  Handle->Bounds = Rects.Outer;
  Handle->Client = Rects.Client;
  RawFormBoundsChanged(static_cast<TForm*>(Handle->Control), TRectKind::Client, Rects.Client);
}

void Native::SetText(TNativeControl* Handle, const std::string& Text) {
  Handle->Text = Text;
  Handle->AllSelected = false;
}

std::string Native::Text(const TNativeControl* Handle) {
  return Handle->Text;
}

void Native::SetFont(TNativeControl* Handle, const std::string& Name, int Height) {
  Handle->FontName = Name;
  Handle->FontHeight = Height;
  Handle->MessageFont = false;
}

void Native::SetMessageFont(TNativeControl* Handle) {
  Handle->FontName = "Message Font";
  Handle->FontHeight = -FakeLineHeight;
  Handle->MessageFont = true;
}

std::string Native::FontName(const TNativeControl* Handle) {
  // Looked up at each call, so a control without a font of its own follows later changes to its
  // form's.
  if (Handle->FontName.empty() && Handle->Parent) return Handle->Parent->FontName;
  return Handle->FontName;
}

void Native::SetColor(TNativeControl* Handle, TColor Color) {
  Handle->Color = Color;
  Handle->DrawnColor = DrawnColorOf(Color);
}

void Native::SetTextColor(TNativeControl* Handle, TColor Color) {
  Handle->TextColor = Color;
  Handle->DrawnTextColor = DrawnColorOf(Color);
}

void Native::SetIcon(TNativeControl* Handle, TSystemIcon Icon) {
  Handle->Icon = Icon;
}

void Native::SetWordWrap(TNativeControl* Handle, bool WordWrap) {
  Handle->WordWrap = WordWrap;
}

void Native::SetBorderStyle(TNativeControl* Handle, TBorderStyle Style) {
  Handle->Style = Style;
}

void Native::SetPressed(TNativeControl* Handle, bool Pressed) {
  Handle->Pressed = Pressed;
}

void Native::SetAccessibleRole(TNativeControl* Handle, TAccessibleRole Role) {
  Handle->AccessibleRole = Role;
}

void Native::SetAccessibleName(TNativeControl* Handle, const std::string& Name) {
  Handle->AccessibleName = Name;
}

// As a screen reader reads the record: a field's text is its value, not its
// name, and an image has no text of its own.
TAccessibleView Native::AccessibleView(const TNativeControl* Handle) {
  // The stored role counts only for forms; the other kinds replace it below.
  TAccessibleRole role = Handle->AccessibleRole;
  bool captionNames = true;
  switch (Handle->Kind) {
    case TControlKind::ckForm: break;
    case TControlKind::ckButton: role = TAccessibleRole::PushButton; break;
    case TControlKind::ckEdit: role = TAccessibleRole::Text; captionNames = false; break;
    case TControlKind::ckLabel: role = TAccessibleRole::Label; break;
    case TControlKind::ckImage: role = TAccessibleRole::Image; captionNames = false; break;
  }
  std::string name = Handle->AccessibleName;
  // A name that was set wins over the caption. An edit holding "abc" without one reports an empty
  // name.
  if (name.empty() && captionNames) name = Handle->Text;
  return {role, name, Handle->Modal};
}

void Native::Show(TNativeControl* Handle, TShowState State) {
  Handle->ShownAs = State;
  if (State == TShowState::Hidden) return;
  Handle->Visible = true;
  Handle->Minimized = State == TShowState::Minimized || State == TShowState::MinimizedInactive;
  const bool inactive = State == TShowState::NormalInactive || State == TShowState::MinimizedInactive;
  if (Handle->Kind == TControlKind::ckForm && !inactive) ActivateRecord(Handle);
}

TShowState Native::StarterShowState() {
  return StarterState;
}

void FakeSetStarterShowState(TShowState State) {
  StarterState = State;
}

void Native::Hide(TNativeControl* Handle) {
  // A second Hide raises no events.
  if (!Handle->Visible) return;
  Handle->Visible = false;
  if (Handle->Kind == TControlKind::ckForm) ActivateAnother(Handle);
}

bool Native::Visible(const TNativeControl* Handle) {
  return Handle->Visible;
}

void Native::Activate(TNativeControl* Handle) {
  if (!Handle->Visible) return;
  Handle->Minimized = false;
  ActivateRecord(Handle);
}

bool Native::Minimized(const TNativeControl* Handle) {
  return Handle->Minimized;
}

void Native::Restore(TNativeControl* Handle) {
  Handle->Minimized = false;
}

void FakeMinimize(TNativeControl* Handle) {
  Handle->Minimized = true;
  RawMinimized(static_cast<TForm*>(Handle->Control));
}

TForm* Native::ActiveForm() {
  return Active ? static_cast<TForm*>(Active->Control) : nullptr;
}

// A hidden window takes no focus: what is to have it once shown is the core's to keep.
void Native::SetFocus(TNativeControl* Handle) {
  TNativeControl* form = FormRecordOf(Handle);
  if (!form->Visible) return;
  Focus = Handle;
  if (Handle->Parent) RawControlFocused(Handle->Control);
  ActivateRecord(form);
}

bool Native::HasFocus(const TNativeControl* Handle) {
  return Focus == Handle && FormRecordOf(Focus)->Visible;
}

void Native::SelectAll(TNativeControl* Handle) {
  if (Handle->Kind == TControlKind::ckEdit) Handle->AllSelected = true;
}

// The fake edit's caret is at the end of its text unless the whole text is
// selected. Any record takes it: which control a paste reaches is the core's.
void Native::ReplaceSelection(TNativeControl* Handle, const std::string& Text) {
  Handle->Text = Handle->AllSelected ? Text : Handle->Text + Text;
  Handle->AllSelected = false;
}

void Native::SetOwner(TNativeControl* Form, TNativeControl* Owner) {
  Form->Owner = Owner;
}

void Native::BeginModal(TNativeControl* Form) {
  Form->Modal = true;
  ++ModalBegun;
  Show(Form, TShowState::Normal);
}

void Native::EndModal(TNativeControl* Form) {
  --ModalBegun;
  Form->Modal = false;
  Hide(Form);
}
