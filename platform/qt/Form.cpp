/*
 * Runs a form as a Qt top-level widget that covers just the client area, while the form's own
 * bounds also take in caption and borders. LoadLayout fills a form from a layout table, creating
 * its controls and finding their handlers by name. SetBounds converts outer bounds to client
 * geometry through Frame, so a new border style has to pass through it again. ShowModal runs a
 * nested event loop, published through the native handle so that SetModalResult and Close can end
 * it.
 */
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QPalette>

#include <algorithm>
#include <stdexcept>

namespace {

QColor QtColorOf(TColor Color) {
  if (Color == clBtnFace) return QApplication::palette().color(QPalette::Button);
  if (Color == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  const auto value = static_cast<std::uint32_t>(Color);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A null or empty name means no handler and gives nullptr; a name absent from the table throws, so
// a misspelt layout entry stops the load.
template <class TEvent>
TEvent HandlerNamed(const std::vector<std::pair<std::string_view, TEvent>>& Table, const char* Name) {
  if (!Name || !*Name) return nullptr;
  for (const auto& [name, handler] : Table)
    if (name == Name) return handler;
  throw std::logic_error(std::string("no handler named ") + Name);
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TControl(AOwner, nullptr, TKind::Form) {
  SetColor(clBtnFace);
}

TForm::~TForm() {
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  // The controls' widgets go before the window that holds them.
  DestroyComponents();
}

void TForm::LoadLayout(const TFormLayout& Layout, const THandlerTable& Handlers) {
  SetName(Layout.Name);
  SetCaption(Layout.Caption);
  SetBounds(Layout.Left, Layout.Top, Layout.Width, Layout.Height);
  SetPosition(Layout.Position);
  SetColor(Layout.Color);
  SetFont(Layout.FontName, Layout.FontHeight);
  SetKeyPreview(Layout.KeyPreview);
  OnKeyUp = HandlerNamed(Handlers.Key, Layout.OnKeyUp);
  for (const TControlLayout& item : Layout.Controls) {
    TControl* control = nullptr;
    switch (item.Kind) {
      case TControlKind::ckButton: control = new TButton(this, this); break;
      case TControlKind::ckEdit: control = new TEdit(this, this); break;
    }
    control->SetName(item.Name);
    control->SetBounds(item.Left, item.Top, item.Width, item.Height);
    control->SetCaption(item.Caption);
    control->SetTabOrder(item.TabOrder);
    control->SetTag(item.Tag);
    control->OnClick = HandlerNamed(Handlers.Notify, item.OnClick);
    control->OnKeyUp = HandlerNamed(Handlers.Key, item.OnKeyUp);
  }
  // Qt's tab chain is set pairwise, so controls 1, 2, 3 need the calls (1, 2) and (2, 3); it waits
  // until the loop above has given each control its tab order.
  const std::vector<TControl*> order = TabOrderList();
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(NativeWidget(order[i - 1]), NativeWidget(order[i]));
}

// A negative tab order leaves a control out; equal ones keep their order in FControls because the
// sort is stable.
std::vector<TControl*> TForm::TabOrderList() const {
  std::vector<TControl*> order;
  for (TControl* control : FControls)
    if (control->TabOrder() >= 0) order.push_back(control);
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return order;
}

void TForm::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  QWidget* widget = NativeWidget(this);
  if (Value == TBorderStyle::bsDialog)
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  else
    widget->setWindowFlags(Qt::Window);
  // The outer bounds stay the same, but the new frame leaves a different client area;
  // setWindowFlags also hides a visible widget, so the form needs Show afterwards.
  SetBounds(Left(), Top(), Width(), Height());
}

TFrameMetrics TForm::Frame() const {
  return FBorderStyle == TBorderStyle::bsDialog ? DialogFrame : SizeableFrame;
}

int TForm::ClientWidth() const {
  return Width() - 2 * Frame().Border;
}

int TForm::ClientHeight() const {
  return Height() - Frame().CaptionHeight - 2 * Frame().Border;
}

void TForm::SetClientSize(int AWidth, int AHeight) {
  const TFrameMetrics frame = Frame();
  SetBounds(Left(), Top(), AWidth + 2 * frame.Border, AHeight + frame.CaptionHeight + 2 * frame.Border);
}

// With a border of 4 and a caption of 20, for instance, outer bounds 100, 100, 200, 100 put a 192
// by 72 widget at 104, 124; sizes smaller than the frame clamp to 0.
void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const TFrameMetrics frame = Frame();
  const int clientWidth = std::max(0, AWidth - 2 * frame.Border);
  const int clientHeight = std::max(0, AHeight - frame.CaptionHeight - 2 * frame.Border);
  TNativeControl::StoreBounds(this, ALeft, ATop, AWidth, AHeight);
  // The native window is the client area; its resize handler writes the bounds back.
  QWidget* widget = NativeWidget(this);
  // A dialog frame is fixed: the user cannot resize it.
  if (FBorderStyle == TBorderStyle::bsDialog) widget->setFixedSize(clientWidth, clientHeight);
  widget->setGeometry(ALeft + frame.Border, ATop + frame.CaptionHeight + frame.Border, clientWidth, clientHeight);
}

void TForm::SetColor(TColor Value) {
  FColor = Value;
  QWidget* widget = NativeWidget(this);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QtColorOf(Value));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void TForm::SetFont(const std::string& Name, int Height) {
  QFont font(QString::fromStdString(Name));
  // Both -13 and 13 give 13 pixels; 0 becomes 1, as Qt rejects a pixel size of 0.
  font.setPixelSize(Height < 0 ? -Height : std::max(1, Height));
  NativeWidget(this)->setFont(font);
}

std::string TForm::FontName() const {
  return NativeWidget(this)->font().family().toStdString();
}

TControl* TForm::ActiveControl() const {
  QWidget* focus = QApplication::focusWidget();
  for (TControl* control : FControls)
    if (NativeWidget(control) == focus) return control;
  return nullptr;
}

void TForm::PlaceOnScreen() {
  if (FPosition != TPosition::poScreenCenter) return;
  SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
}

void TForm::Show() {
  QWidget* widget = NativeWidget(this);
  // True on each show from the hidden state, not just the first, so a centred form is centred
  // again after Hide.
  const bool firstShow = !widget->isVisible();
  if (firstShow) PlaceOnScreen();
  widget->show();
  widget->raise();
  widget->activateWindow();
  if (firstShow && !ActiveControl()) {
    const std::vector<TControl*> order = TabOrderList();
    if (!order.empty()) order.front()->SetFocus();
    else widget->setFocus(Qt::OtherFocusReason);
  }
}

void TForm::Hide() {
  NativeWidget(this)->hide();
}

bool TForm::Visible() const {
  return NativeWidget(this)->isVisible();
}

void TForm::Close() {
  // A modal form is not hidden here: the result ends the loop, and ShowModal then hides it.
  if (Native()->ModalLoop) {
    SetModalResult(2);
    return;
  }
  Hide();
  // Leaves the loop once the current message has been handled to its end.
  if (Application && Application->MainForm() == this) QCoreApplication::quit();
}

int TForm::ShowModal() {
  const TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  const QPointer<QWidget> previousActive = QApplication::activeWindow();
  QWidget* widget = NativeWidget(this);
  FModalResult = 0;
  // Qt applies a changed modality when the window is next shown, so this precedes Show.
  widget->setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  Native()->ModalLoop = &loop;
  // A handler run during Show may have set a result before there was a loop to exit; entering the
  // loop then would leave nothing to end it.
  if (FModalResult == 0) loop.exec(QEventLoop::DialogExec);
  // The loop is a local, so the pointer must not outlive it.
  Native()->ModalLoop = nullptr;
  Hide();
  widget->setWindowModality(Qt::NonModal);
  if (previousActive) previousActive->activateWindow();
  Screen->SetCursor(savedCursor);
  return FModalResult;
}

void TForm::SetModalResult(int Value) {
  FModalResult = Value;
  // The loop ends once the message that set the result has been handled.
  if (Value != 0 && Native()->ModalLoop) Native()->ModalLoop->exit();
}
