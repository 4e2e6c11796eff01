/*
 * Ties core controls to Qt widgets: construction makes the native record and enters the control in
 * its parent form's list, and destruction undoes both. Bounds, tab order and icon are also
 * remembered in the control, while caption and focus are read from the widget. The kind given at
 * construction decides which widget class later calls cast to.
 */
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

TControl::TControl(TComponent* AOwner, TForm* AParentForm, TKind AKind)
    : TComponent(AOwner), FParentForm(AParentForm), FKind(AKind) {
  FNative.reset(TNativeControl::Create(this, AKind));
  if (FParentForm && AKind != TKind::Form) FParentForm->FControls.push_back(this);
}

TControl::~TControl() {
  // This reaches into the parent form's list, so the form must outlive its controls.
  if (FParentForm && FKind != TKind::Form) {
    auto& siblings = FParentForm->FControls;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (QWidget* widget = FNative->Widget) {
    // Detach comes first because it needs a live widget, and events sent during the deletion would
    // otherwise still find this half-destroyed control.
    TQtEventBridge::Instance().Detach(widget);
    delete widget;
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (QWidget* widget = FNative->Widget) widget->setGeometry(ALeft, ATop, AWidth, AHeight);
}

std::string TControl::Caption() const {
  QWidget* widget = FNative->Widget;
  if (!widget) return "";
  // The casts are unchecked and rely on TNativeControl::Create having made the matching widget
  // class; a new kind needs a case here and in SetCaption.
  switch (FKind) {
    case TKind::Form: return widget->windowTitle().toStdString();
    case TKind::Button: return static_cast<QPushButton*>(widget)->text().toStdString();
    case TKind::Edit: return static_cast<QLineEdit*>(widget)->text().toStdString();
    case TKind::Label:
    case TKind::Image: return static_cast<QLabel*>(widget)->text().toStdString();
  }
  return "";
}

void TControl::SetCaption(const std::string& Value) {
  QWidget* widget = FNative->Widget;
  // The text is kept nowhere else, so without a widget the new caption is lost.
  if (!widget) return;
  const QString text = QString::fromStdString(Value);
  switch (FKind) {
    case TKind::Form: widget->setWindowTitle(text); break;
    case TKind::Button: static_cast<QPushButton*>(widget)->setText(text); break;
    case TKind::Edit: static_cast<QLineEdit*>(widget)->setText(text); break;
    case TKind::Label:
    case TKind::Image: static_cast<QLabel*>(widget)->setText(text); break;
  }
}

void TControl::SetTabOrder(int Value) {
  FTabOrder = Value;
}

bool TControl::Focused() const {
  QWidget* widget = FNative->Widget;
  return widget && widget->hasFocus();
}

void TControl::SetFocus() {
  if (QWidget* widget = FNative->Widget) widget->setFocus(Qt::OtherFocusReason);
}

TButton::TButton(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Button) {}

void TButton::Click() {
  // Calls the handler directly, not through the Qt button; with none set, nothing happens.
  if (OnClick) OnClick(this);
}

TEdit::TEdit(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Edit) {}

TLabel::TLabel(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Label) {}

void TLabel::SetWordWrap(bool Value) {
  if (auto* label = static_cast<QLabel*>(Native()->Widget.data())) label->setWordWrap(Value);
}

TImage::TImage(TComponent* AOwner, TForm* AParentForm) : TControl(AOwner, AParentForm, TKind::Image) {}

void TImage::SetIcon(TSystemIcon Value) {
  FIcon = Value;
  auto* label = static_cast<QLabel*>(Native()->Widget.data());
  if (!label) return;
  QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
  switch (Value) {
    case TSystemIcon::None: label->clear(); return;
    case TSystemIcon::Warning: pixmap = QStyle::SP_MessageBoxWarning; break;
    case TSystemIcon::Error: pixmap = QStyle::SP_MessageBoxCritical; break;
    case TSystemIcon::Information: pixmap = QStyle::SP_MessageBoxInformation; break;
    case TSystemIcon::Question: pixmap = QStyle::SP_MessageBoxQuestion; break;
  }
  // A QLabel shows either text or a picture: this drops an earlier caption, and a later non-empty
  // caption drops the picture though FIcon keeps its value.
  label->setPixmap(QApplication::style()->standardIcon(pixmap).pixmap(32, 32));
}
