// Native windows and controls as Qt widgets. A form's widget is its client
// area; the frame around it is the window manager's.
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace {

// The top-level widget of a form: reports moves and resizes. It is made while
// the form is still being constructed, so it holds the control until used.
class TFormWidget : public QWidget {
public:
  explicit TFormWidget(TNativeControl* Native) : FNative(Native) {}

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ReportBounds();
  TNativeControl* FNative;
};

void TFormWidget::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  ReportBounds();
}

void TFormWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ReportBounds();
}

// Undoes the conversion in Native::SetBounds: with a border of 4 and a caption of 20, a client
// area at 104, 124 of 192 by 72 is reported as 100, 100, 200 by 100. Geometry set by the program
// comes through here too, not just the user's moves.
void TFormWidget::ReportBounds() {
  const TFrameMetrics frame = Native::FrameMetrics(FNative->Style);
  const QRect client = geometry();
  RawFormMoved(static_cast<TForm*>(FNative->Control), client.x() - frame.Border,
               client.y() - frame.CaptionHeight - frame.Border, client.width() + 2 * frame.Border,
               client.height() + frame.CaptionHeight + 2 * frame.Border);
}

// Two system colours come from the current palette; other values hold red in the lowest byte, so
// 0x00FF8000 gives red 0, green 128, blue 255.
QColor QtColorOf(TColor Color) {
  if (Color == clBtnFace) return QApplication::palette().color(QPalette::Button);
  if (Color == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  const auto value = static_cast<std::uint32_t>(Color);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

bool IsForm(const TNativeControl* Handle) {
  return Handle->Control->Kind() == TControl::TKind::Form;
}

}  // namespace

// Null when the control is null, has no native handle, or its handle holds no widget.
QWidget* NativeWidget(const TControl* Control) {
  return Control && Control->Native() ? Control->Native()->Widget.data() : nullptr;
}

// Control has to outlive the widget, since both the bridge and the click handler keep the bare
// pointer. Parent may be null; a form ignores it and becomes a top-level window.
TNativeControl* Native::Create(TControl* Control, TControl::TKind Kind, TNativeControl* Parent) {
  auto* native = new TNativeControl;
  // Set before the widget is made, because TFormWidget reads Control from this handle when it
  // reports bounds.
  native->Control = Control;
  QWidget* parent = Parent ? Parent->Widget.data() : nullptr;
  QWidget* widget = nullptr;
  switch (Kind) {
    case TControl::TKind::Form: {
      // Not in its own tab chain; a form without controls takes the focus when shown.
      widget = new TFormWidget(native);
      widget->setFocusPolicy(Qt::NoFocus);
      break;
    }
    case TControl::TKind::Button: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(button, &QPushButton::clicked, [Control] { RawButtonClicked(Control); });
      widget = button;
      break;
    }
    case TControl::TKind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setMaxLength(32767);
      widget = edit;
      break;
    }
    case TControl::TKind::Label:
    case TControl::TKind::Image: {
      auto* label = new QLabel(parent);
      label->setFocusPolicy(Qt::NoFocus);
      label->setTextFormat(Qt::PlainText);
      // A click on a label or image is that control's, not also its window's.
      label->setAttribute(Qt::WA_NoMousePropagation);
      widget = label;
      break;
    }
  }
  native->Widget = widget;
  TQtEventBridge::Instance().Attach(widget, Control);
  // Qt does not show a child added to a parent that is already visible; otherwise the child
  // appears with its parent.
  if (parent && parent->isVisible()) widget->show();
  return native;
}

void Native::Destroy(TNativeControl* Handle) {
  if (!Handle) return;
  if (QWidget* widget = Handle->Widget) {
    // Detached first, so events sent while the widget is being destroyed no longer reach the
    // control.
    TQtEventBridge::Instance().Detach(widget);
    delete widget;
  }
  delete Handle;
}

// Controls take their bounds as given, relative to the form's client area; a form's outer bounds
// lose the frame first, and a size below the frame's clamps to 0: width 5 with borders of 4 gives
// max(0, -3).
void Native::SetBounds(TNativeControl* Handle, int Left, int Top, int Width, int Height) {
  QWidget* widget = Handle->Widget;
  if (!widget) return;
  if (!IsForm(Handle)) {
    widget->setGeometry(Left, Top, Width, Height);
    return;
  }
  const TFrameMetrics frame = FrameMetrics(Handle->Style);
  const int clientWidth = std::max(0, Width - 2 * frame.Border);
  const int clientHeight = std::max(0, Height - frame.CaptionHeight - 2 * frame.Border);
  // A dialog frame is fixed: the user cannot resize it.
  if (Handle->Style == TBorderStyle::bsDialog) widget->setFixedSize(clientWidth, clientHeight);
  widget->setGeometry(Left + frame.Border, Top + frame.CaptionHeight + frame.Border, clientWidth, clientHeight);
}

void Native::SetText(TNativeControl* Handle, const std::string& Text) {
  QWidget* widget = Handle->Widget;
  if (!widget) return;
  const QString text = QString::fromStdString(Text);
  // The casts rely on Create having made the widget class that belongs to each kind. Text set on
  // an image replaces its icon, as a QLabel holds one or the other.
  switch (Handle->Control->Kind()) {
    case TControl::TKind::Form: widget->setWindowTitle(text); break;
    case TControl::TKind::Button: static_cast<QPushButton*>(widget)->setText(text); break;
    case TControl::TKind::Edit: static_cast<QLineEdit*>(widget)->setText(text); break;
    case TControl::TKind::Label:
    case TControl::TKind::Image: static_cast<QLabel*>(widget)->setText(text); break;
  }
}

std::string Native::Text(const TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  if (!widget) return "";
  switch (Handle->Control->Kind()) {
    case TControl::TKind::Form: return widget->windowTitle().toStdString();
    case TControl::TKind::Button: return static_cast<QPushButton*>(widget)->text().toStdString();
    case TControl::TKind::Edit: return static_cast<QLineEdit*>(widget)->text().toStdString();
    case TControl::TKind::Label:
    case TControl::TKind::Image: return static_cast<QLabel*>(widget)->text().toStdString();
  }
  return "";
}

void Native::SetFont(TNativeControl* Handle, const std::string& Name, int Height) {
  QFont font(QString::fromStdString(Name));
  font.setPixelSize(Height < 0 ? -Height : std::max(1, Height));
  Handle->Widget->setFont(font);
}

void Native::SetMessageFont(TNativeControl* Handle) {
  Handle->Widget->setFont(QApplication::font("QMessageBox"));
}

std::string Native::FontName(const TNativeControl* Handle) {
  return Handle->Widget->font().family().toStdString();
}

void Native::SetColor(TNativeControl* Handle, TColor Color) {
  QWidget* widget = Handle->Widget;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QtColorOf(Color));
  widget->setPalette(palette);
  // A child widget otherwise leaves its background to its parent, and the colour would not show.
  widget->setAutoFillBackground(true);
}

void Native::SetIcon(TNativeControl* Handle, TSystemIcon Icon) {
  auto* label = static_cast<QLabel*>(Handle->Widget.data());
  if (!label) return;
  QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
  switch (Icon) {
    case TSystemIcon::None: label->clear(); return;
    case TSystemIcon::Warning: pixmap = QStyle::SP_MessageBoxWarning; break;
    case TSystemIcon::Error: pixmap = QStyle::SP_MessageBoxCritical; break;
    case TSystemIcon::Information: pixmap = QStyle::SP_MessageBoxInformation; break;
    case TSystemIcon::Question: pixmap = QStyle::SP_MessageBoxQuestion; break;
  }
  label->setPixmap(QApplication::style()->standardIcon(pixmap).pixmap(32, 32));
}

void Native::SetWordWrap(TNativeControl* Handle, bool WordWrap) {
  if (auto* label = static_cast<QLabel*>(Handle->Widget.data())) label->setWordWrap(WordWrap);
}

void Native::SetBorderStyle(TNativeControl* Handle, TBorderStyle Style) {
  // Stored first, for SetBounds and ReportBounds take the frame from it. The client area is not
  // recomputed here, and setWindowFlags hides a visible window, so SetBounds and Show have to
  // follow.
  Handle->Style = Style;
  QWidget* widget = Handle->Widget;
  if (Style == TBorderStyle::bsDialog)
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  else
    widget->setWindowFlags(Qt::Window);
}

// Changes the look alone: setDown emits no click. Other kinds of control fail the cast and stay as
// they are.
void Native::SetPressed(TNativeControl* Handle, bool Pressed) {
  if (auto* button = qobject_cast<QPushButton*>(Handle->Widget.data())) button->setDown(Pressed);
}

void Native::Show(TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  widget->show();
  widget->raise();
  widget->activateWindow();
}

void Native::Hide(TNativeControl* Handle) {
  Handle->Widget->hide();
}

bool Native::Visible(const TNativeControl* Handle) {
  return Handle->Widget->isVisible();
}

void Native::Activate(TNativeControl* Handle) {
  if (QWidget* widget = Handle->Widget) widget->activateWindow();
}

// Looks the active window up in the bridge; no active window, or one that is not a form's, gives
// null.
TForm* Native::ActiveForm() {
  TControl* control = TQtEventBridge::Instance().ControlOf(QApplication::activeWindow());
  return control && control->Kind() == TControl::TKind::Form ? static_cast<TForm*>(control) : nullptr;
}

// The reason matters: the bridge takes a FocusIn with ActiveWindowFocusReason as the form's
// activation, and this one must not look like that.
void Native::SetFocus(TNativeControl* Handle) {
  if (QWidget* widget = Handle->Widget) widget->setFocus(Qt::OtherFocusReason);
}

bool Native::HasFocus(const TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  return widget && widget == QApplication::focusWidget();
}

// Takes effect when the window is next shown, so it has to be set before Show.
void Native::SetModal(TNativeControl* Form, bool Modal) {
  Form->Widget->setWindowModality(Modal ? Qt::ApplicationModal : Qt::NonModal);
}

// Blocks until ExitModalLoop while events go on being handled. The loop lives on this stack, so
// the handle's pointer is cleared on return; the handle itself must survive the loop.
void Native::RunModalLoop(TNativeControl* Form) {
  QEventLoop loop;
  Form->ModalLoop = &loop;
  loop.exec(QEventLoop::DialogExec);
  Form->ModalLoop = nullptr;
}

// Does nothing without a running loop. Exit just flags the loop, which returns after the current
// handler is done.
void Native::ExitModalLoop(TNativeControl* Form) {
  if (Form->ModalLoop) Form->ModalLoop->exit();
}
