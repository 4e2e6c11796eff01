#include "platform/Controls.h"

#include "platform/Forms.h"
#include "platform/common/Native.h"

#include <algorithm>

TControl::TControl(TComponent* AOwner, TForm* AParentForm, TKind AKind)
    : TComponent(AOwner), FParentForm(AParentForm), FKind(AKind) {
  FNative = Native::Create(this, AKind, FParentForm ? FParentForm->Native() : nullptr);
  if (FParentForm && AKind != TKind::Form) FParentForm->FControls.push_back(this);
}

TControl::~TControl() {
  if (FParentForm && FKind != TKind::Form) {
    auto& siblings = FParentForm->FControls;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (FParentForm->FSpaceButton == this) FParentForm->FSpaceButton = nullptr;
  }
  Native::Destroy(FNative);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  StoreBounds(ALeft, ATop, AWidth, AHeight);
  Native::SetBounds(FNative, ALeft, ATop, AWidth, AHeight);
}

// Kept apart from the native call so that TForm::SetBounds can record the outer size and then
// place its window together with the client area.
void TControl::StoreBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

std::string TControl::Caption() const {
  return Native::Text(FNative);
}

void TControl::SetCaption(const std::string& Value) {
  Native::SetText(FNative, Value);
}

void TControl::SetTabOrder(int Value) {
  FTabOrder = Value;
}

bool TControl::Focused() const {
  return Native::HasFocus(FNative);
}

void TControl::SetFocus() {
  Native::SetFocus(FNative);
}

TButton::TButton(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Button) {}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

TEdit::TEdit(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Edit) {}

TLabel::TLabel(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Label) {}

void TLabel::SetWordWrap(bool Value) {
  Native::SetWordWrap(Native(), Value);
}

TImage::TImage(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Image) {}

void TImage::SetIcon(TSystemIcon Value) {
  FIcon = Value;
  Native::SetIcon(Native(), Value);
}
