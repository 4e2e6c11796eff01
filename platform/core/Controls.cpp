/*
 * Ties each control to a native window through a state object that holds the window's handle. A
 * control enters its form's list when constructed and leaves it when destroyed. DetachControls
 * handles the other order, where the form goes first: the control is left with a null handle and
 * FormGone set. The setters and queries that reach the back end therefore test the handle first,
 * and do nothing or answer empty or false without a window.
 */
#include "platform/Controls.h"

#include "platform/Forms.h"
#include "platform/core/RawEvents.h"
#include "platform/core/ControlState.h"

#include <algorithm>

TControlState& StateOf(const TControl& Control) {
  return *Control.FState;
}

TNativeControl* NativeHandleOf(const TControl* Control) {
  return Control ? StateOf(*Control).Native : nullptr;
}

TForm* FormOf(const TControl* Control) {
  // A control whose form is gone has none.
  if (!Control) return nullptr;
  // TForm's constructor passes no parent form, so ParentForm() would answer null for a form
  // itself.
  if (Control->Kind() == TControlKind::ckForm) return static_cast<TForm*>(const_cast<TControl*>(Control));
  return Control->ParentForm();
}

TControl::TControl(TComponent* AOwner, TForm* AParentForm, TControlKind AKind)
    : TComponent(AOwner), FParentForm(AParentForm), FKind(AKind), FState(std::make_unique<TControlState>()) {
  std::string failure;
  FState->Native = Native::Create(this, AKind, FParentForm ? NativeHandleOf(FParentForm) : nullptr, failure);
  // A window the system refuses leaves nothing to show or to type into.
  if (!FState->Native) PlatformFailure(failure.empty() ? "cannot create a window" : failure);
  // Creation order matters: TForm::TabOrderList sorts stably, so controls with equal tab orders
  // are visited in the order they were added here.
  if (FParentForm && AKind != TControlKind::ckForm) StateOf(*FParentForm).Controls.push_back(this);
}

TControl::~TControl() {
  // FParentForm keeps its old value after the form is gone, so FormGone must be tested before the
  // form's state is touched.
  if (FParentForm && !FState->FormGone && FKind != TControlKind::ckForm) {
    TControlState& form = StateOf(*FParentForm);
    std::erase(form.Controls, this);
    if (form.SpaceButton == this) form.SpaceButton = nullptr;
    // FocusFirst and TKeyTarget::Now use this pointer without asking whether the control still
    // lives.
    if (form.FocusedControl == this) form.FocusedControl = nullptr;
  }
  Native::Destroy(FState->Native);
}

TForm* TControl::ParentForm() const {
  return FState->FormGone ? nullptr : FParentForm;
}

// A form that goes before a control it does not own takes the control's
// window with it; the control lives on without one.
void DetachControls(TForm* Form) {
  TControlState& form = StateOf(*Form);
  for (TControl* control : form.Controls) {
    TControlState& state = StateOf(*control);
    Native::Destroy(state.Native);
    // Cleared so that the control's own destructor does not hand the same window to
    // Native::Destroy a second time.
    state.Native = nullptr;
    state.FormGone = true;
  }
  form.Controls.clear();
  form.SpaceButton = nullptr;
  form.FocusedControl = nullptr;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  StoreBounds(ALeft, ATop, AWidth, AHeight);
  if (FState->Native) Native::SetControlBounds(FState->Native, {ALeft, ATop, AWidth, AHeight});
}

// Apart from SetBounds because TForm::SetBounds stores the same numbers but gives the back end an
// outer and a client rectangle.
void TControl::StoreBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

std::string TControl::Caption() const {
  // The text is read back from the window and not kept here, so it is lost with the window.
  return FState->Native ? Native::Text(FState->Native) : std::string();
}

void TControl::SetCaption(const std::string& Value) {
  if (FState->Native) Native::SetText(FState->Native, Value);
}

void TControl::SetAccessibleName(const std::string& Value) {
  FAccessibleName = Value;
  if (FState->Native) Native::SetAccessibleName(FState->Native, Value);
}

void TControl::SetTabOrder(int Value) {
  // Needs no native call: TForm::TabOrderList reads the value and leaves out controls with a
  // negative one.
  FTabOrder = Value;
}

bool TControl::Focused() const {
  return FState->Native && Native::HasFocus(FState->Native);
}

void TControl::SetFocus() {
  if (!FState->Native) return;
  // Kept for a form not shown yet, or minimised, that takes the focus later.
  if (TForm* form = ParentForm()) StateOf(*form).FocusedControl = this;
  Native::SetFocus(FState->Native);
}

TButton::TButton(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TControlKind::ckButton) {}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

TEdit::TEdit(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TControlKind::ckEdit) {}

TLabel::TLabel(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TControlKind::ckLabel) {}

void TLabel::SetWordWrap(bool Value) {
  if (TNativeControl* native = NativeHandleOf(this)) Native::SetWordWrap(native, Value);
}

TImage::TImage(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TControlKind::ckImage) {}

void TImage::SetIcon(TSystemIcon Value) {
  FIcon = Value;
  if (TNativeControl* native = NativeHandleOf(this)) Native::SetIcon(native, Value);
}
