// Native windows and controls as Qt widgets. A form's widget is its client
// area; the frame around it is the window manager's. Their colours are set
// in Colors.cpp.
#include "platform/qt/Backend.h"
#include "platform/qt/Startup.h"
#include "platform/core/DeferredEvents.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace {

// The top-level widget of a form: reports moves and resizes. It is made while
// the form is still being constructed, so it holds the control until used.
class TFormWidget : public QWidget {
public:
  explicit TFormWidget(TNativeControl* Native) : FNative(Native) {}
  // The form is gone; the widget, left to be deleted later, reports nothing.
  void Forget() { FNative = nullptr; }

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

public:
  void ColorsChanged() { RawSystemColorsChanged(static_cast<TForm*>(FNative->Control)); }

private:
  bool KeepClientUnderNewFrame(const QResizeEvent* Event);
  void ReportBounds();
  TNativeControl* FNative;
  bool FFrameSeen = false;
};

void TFormWidget::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  ReportBounds();
}

void TFormWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (KeepClientUnderNewFrame(Event)) return;
  ReportBounds();
}

// The window manager minimised the window, by the user's command or its own.
void TFormWidget::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() != QEvent::WindowStateChange || !FNative || !isMinimized()) return;
  if (static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized) return;
  RawMinimized(static_cast<TForm*>(FNative->Control));
}

// The application's palette changed (the desktop's theme, or the program's
// own setPalette): each form's colours were resolved from the old one. Qt
// tells the application object, not the windows.
class TPaletteWatcher : public QObject {
protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == qApp && Event->type() == QEvent::ApplicationPaletteChange)
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TFormWidget*>(window)) form->ColorsChanged();
    return false;
  }
};

void WatchPalette() {
  static TPaletteWatcher* watcher = nullptr;
  if (watcher) return;
  watcher = new TPaletteWatcher;
  watcher->setParent(qApp);
  qApp->installEventFilter(watcher);
}

// Qt's Wayland platform learns only after the first show whether it draws the
// frame itself, and then fits the new frame into the size the window had: the
// client area would lose the frame's size. It keeps its own.
bool TFormWidget::KeepClientUnderNewFrame(const QResizeEvent* Event) {
  if (FFrameSeen || !windowHandle() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return false;
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return false;
  FFrameSeen = true;
  if (Event->oldSize() != Event->size().grownBy(frame)) return false;
  const QSize client = Event->oldSize();
  QMetaObject::invokeMethod(this, [this, client] { resize(client); }, Qt::QueuedConnection);
  return true;
}

void TFormWidget::ReportBounds() {
  if (!FNative) return;
  // A top-level widget's geometry is its client area; the frame is the window manager's.
  const QRect client = geometry();
  RawFormBoundsChanged(static_cast<TForm*>(FNative->Control), TRectKind::Client,
                       {client.x(), client.y(), client.width(), client.height()});
}

// A one-line edit whose pastes the core decides: the paste keys, the context
// menu's Paste and the selection's middle click put in what the core answers
// (RawPaste, then Native::ReplaceSelection), and a drop only the line the core
// keeps of it. The program's own text (setText) stays whole. An edit that
// comes by no event of its own (the accessibility bus's, which sets the text
// itself) waits while the core defers, as the events do.
class TEditWidget : public QLineEdit {
public:
  TEditWidget(TControl* Control, QWidget* Parent) : QLineEdit(Parent), FControl(Control) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& Now) { TextChanged(Now); });
  }
  // The program's own text, which nothing keeps back.
  void SetOwnText(const QString& Text) {
    FOwnText = true;
    setText(Text);
    FOwnText = false;
  }

protected:
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->matches(QKeySequence::Paste)) {
      Event->accept();
      PasteFrom(QClipboard::Clipboard);
      return;
    }
    QLineEdit::keyPressEvent(Event);
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
      // At the caret the press placed, as Qt's own middle click inserts.
      Event->accept();
      deselect();
      PasteFrom(QClipboard::Selection);
      return;
    }
    QLineEdit::mouseReleaseEvent(Event);
  }
  void contextMenuEvent(QContextMenuEvent* Event) override {
    QMenu* menu = createStandardContextMenu();
    // The menu's Paste is the action Qt connected to its own paste.
    for (QAction* action : menu->actions())
      if (QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
          QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
          QObject::disconnect(action, SIGNAL(triggered(bool)), this, SLOT(paste())))
        connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    // Freed once closed, after the event that chose from it has returned.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Event->globalPos());
  }
  void dropEvent(QDropEvent* Event) override {
    if (!Event->mimeData()->hasText()) return QLineEdit::dropEvent(Event);
    QMimeData line;
    line.setText(QString::fromStdString(PastedLine(Event->mimeData()->text().toStdString())));
    QDropEvent kept(Event->position(), Event->possibleActions(), &line, Event->buttons(), Event->modifiers());
    kept.setDropAction(Event->dropAction());
    QLineEdit::dropEvent(&kept);
    Event->setDropAction(kept.dropAction());
    Event->setAccepted(kept.isAccepted());
  }

private:
  void TextChanged(const QString& Now) {
    if (FRestoring) return;
    if (FOwnText || !Deferring()) {
      FBefore = Now;
      return;
    }
    // Kept whole for its turn; till then the field shows what it had.
    FRestoring = true;
    setText(FBefore);
    FRestoring = false;
    DeferredEvent([self = QPointer<TEditWidget>(this), Now] {
      if (self) self->setText(Now);
    });
  }

  // A clipboard with no text pastes nothing, and the selection stays.
  void PasteFrom(QClipboard::Mode Mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(Mode);
    if (isReadOnly() || !data || !data->hasText()) return;
    RawPaste(FControl, data->text().toStdString());
  }
  TControl* FControl;
  QString FBefore;
  bool FOwnText = false;
  bool FRestoring = false;
};

}  // namespace

QWidget* NativeWidget(const TControl* Control) {
  const TNativeControl* native = NativeHandleOf(Control);
  return native ? native->Widget.data() : nullptr;
}

TNativeControl* Native::Create(TControl* Control, TControlKind Kind, TNativeControl* Parent, std::string&) {
  auto* native = new TNativeControl;
  native->Control = Control;
  native->Kind = Kind;
  QWidget* parent = Parent ? Parent->Widget.data() : nullptr;
  QWidget* widget = nullptr;
  switch (Kind) {
    case TControlKind::ckForm: {
      // Not in its own tab chain; a form without controls takes the focus when shown.
      widget = new TFormWidget(native);
      widget->setFocusPolicy(Qt::NoFocus);
      WatchPalette();
      break;
    }
    case TControlKind::ckButton: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(button, &QPushButton::clicked, [Control] { RawButtonClicked(Control); });
      widget = button;
      break;
    }
    case TControlKind::ckEdit: {
      auto* edit = new TEditWidget(Control, parent);
      edit->setMaxLength(32767);
      widget = edit;
      break;
    }
    case TControlKind::ckLabel:
    case TControlKind::ckImage: {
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
  if (parent && parent->isVisible()) widget->show();
  return native;
}

void Native::Destroy(TNativeControl* Handle) {
  if (!Handle) return;
  if (QWidget* widget = Handle->Widget) {
    TQtEventBridge::Instance().Detach(widget);
    if (!HandlingToolkitEvent()) {
      delete widget;
    } else {
      // Freed by a handler of one of the widget's own events (or its
      // window's): Qt still uses the widget as that event returns, so it goes
      // once Qt is back in its loop. Meanwhile it is hidden, and tells the core nothing.
      if (Handle->Kind == TControlKind::ckForm) static_cast<TFormWidget*>(widget)->Forget();
      if (auto* button = qobject_cast<QPushButton*>(widget)) QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
      widget->hide();
      widget->deleteLater();
    }
  }
  delete Handle;
}

void Native::SetControlBounds(TNativeControl* Handle, const TRect& Bounds) {
  if (QWidget* widget = Handle->Widget) widget->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
}

void Native::SetFormBounds(TNativeControl* Handle, const TFormRects& Rects) {
  QWidget* widget = Handle->Widget;
  if (!widget) return;
  const TRect& client = Rects.Client;
  // A frame the user cannot resize keeps its size.
  if (!FrameDressingOf(Handle->Style).Sizeable) widget->setFixedSize(client.Width, client.Height);
  widget->setGeometry(client.Left, client.Top, client.Width, client.Height);
}

void Native::SetText(TNativeControl* Handle, const std::string& Text) {
  QWidget* widget = Handle->Widget;
  if (!widget) return;
  const QString text = QString::fromStdString(Text);
  switch (Handle->Kind) {
    case TControlKind::ckForm: widget->setWindowTitle(text); break;
    case TControlKind::ckButton: static_cast<QPushButton*>(widget)->setText(text); break;
    // The program's own text is kept whole, line breaks and all, as the system's edit keeps it.
    case TControlKind::ckEdit: static_cast<TEditWidget*>(widget)->SetOwnText(text); break;
    case TControlKind::ckLabel:
    case TControlKind::ckImage: static_cast<QLabel*>(widget)->setText(text); break;
  }
}

std::string Native::Text(const TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  if (!widget) return "";
  switch (Handle->Kind) {
    case TControlKind::ckForm: return widget->windowTitle().toStdString();
    case TControlKind::ckButton: return static_cast<QPushButton*>(widget)->text().toStdString();
    case TControlKind::ckEdit: return static_cast<QLineEdit*>(widget)->text().toStdString();
    case TControlKind::ckLabel:
    case TControlKind::ckImage: return static_cast<QLabel*>(widget)->text().toStdString();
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
  Handle->Style = Style;
  const TFrameDressing dressing = FrameDressingOf(Style);
  // A frame the user cannot resize is a dialog's to the window manager.
  Qt::WindowFlags flags = dressing.Sizeable ? Qt::Window : Qt::Dialog;
  // All a frame can have is Qt's default; anything less is told hint by hint.
  if (dressing != FrameDressingOf(TBorderStyle::bsSizeable)) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dressing.FullWindowMenu) flags |= Qt::WindowSystemMenuHint;
    if (dressing.MinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (dressing.MaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    if (dressing.CloseBox) flags |= Qt::WindowCloseButtonHint;
  }
  Handle->Widget->setWindowFlags(flags);
}

void Native::SetPressed(TNativeControl* Handle, bool Pressed) {
  if (auto* button = qobject_cast<QPushButton*>(Handle->Widget.data())) button->setDown(Pressed);
}

void Native::Show(TNativeControl* Handle, TShowState State) {
  QWidget* widget = Handle->Widget;
  if (State == TShowState::Hidden) return;
  const bool inactive = State == TShowState::NormalInactive || State == TShowState::MinimizedInactive;
  widget->setAttribute(Qt::WA_ShowWithoutActivating, inactive);
  if (Handle->Kind == TControlKind::ckForm) ToolkitWindowShowing();
  switch (State) {
    case TShowState::Minimized:
    case TShowState::MinimizedInactive: widget->showMinimized(); break;
    case TShowState::Maximized: widget->showMaximized(); break;
    default: widget->show(); break;
  }
  if (Handle->Kind == TControlKind::ckForm) TQtEventBridge::Instance().AttachWindow(widget);
  if (inactive) return;
  widget->raise();
  widget->activateWindow();
}

// X11 and Wayland tell a program no show state of its starter's.
TShowState Native::StarterShowState() {
  return TShowState::Normal;
}

void Native::Hide(TNativeControl* Handle) {
  Handle->Widget->hide();
}

bool Native::Visible(const TNativeControl* Handle) {
  return Handle->Widget->isVisible();
}

// A minimised window is unmapped on X11: Qt would hold its activation until
// it is mapped again, which nothing else may ever do.
void Native::Activate(TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  if (!widget) return;
  Restore(Handle);
  widget->activateWindow();
}

bool Native::Minimized(const TNativeControl* Handle) {
  const QWidget* widget = Handle->Widget;
  return widget && widget->isMinimized();
}

void Native::Restore(TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  if (widget && widget->isMinimized()) widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
}

TForm* Native::ActiveForm() {
  TControl* control = TQtEventBridge::Instance().ControlOf(QApplication::activeWindow());
  return control && control->Kind() == TControlKind::ckForm ? static_cast<TForm*>(control) : nullptr;
}

void Native::SetFocus(TNativeControl* Handle) {
  if (QWidget* widget = Handle->Widget) widget->setFocus(Qt::OtherFocusReason);
}

bool Native::HasFocus(const TNativeControl* Handle) {
  QWidget* widget = Handle->Widget;
  return widget && widget == QApplication::focusWidget();
}

void Native::SelectAll(TNativeControl* Handle) {
  if (auto* edit = qobject_cast<QLineEdit*>(Handle->Widget.data())) edit->selectAll();
}

void Native::ReplaceSelection(TNativeControl* Handle, const std::string& Text) {
  if (auto* edit = qobject_cast<QLineEdit*>(Handle->Widget.data())) edit->insert(QString::fromStdString(Text));
}

void Native::SetOwner(TNativeControl* Form, TNativeControl* Owner) {
  QWidget* widget = Form->Widget;
  QWidget* owner = Owner ? Owner->Widget.data() : nullptr;
  if (!widget) return;
  // Set on the windows before the form is shown, Qt tells the window system:
  // xdg_toplevel.set_parent on Wayland, WM_TRANSIENT_FOR on X11. A widget
  // parent would do it too, but would also own the form's widget.
  widget->winId();
  if (owner) owner->winId();
  widget->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void Native::BeginModal(TNativeControl* Form) {
  // The window manager is told the window is modal, and Qt keeps it in its
  // list of modal windows. Qt would also block the owner it is transient for
  // and drop the keys typed into it before the window manager has moved the
  // focus, which the core gives to the modal form instead: once the window
  // system has been told the owner, at the show, Qt forgets it, and the owner
  // is looked at again.
  QWidget* widget = Form->Widget;
  widget->setWindowModality(Qt::WindowModal);
  Show(Form, TShowState::Normal);
  QWindow* window = widget->windowHandle();
  if (QWindow* owner = window ? window->transientParent() : nullptr) {
    window->setTransientParent(nullptr);
    owner->setTransientParent(owner->transientParent());
  }
}

void Native::EndModal(TNativeControl* Form) {
  // Hidden while still modal, so Qt lets the other windows take input again.
  QWidget* widget = Form->Widget;
  if (!widget) return;
  widget->hide();
  widget->setWindowModality(Qt::NonModal);
}
