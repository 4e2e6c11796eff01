// Forms and controls as Qt's accessibility interfaces show them; Qt's AT-SPI
// bridge serves these to a screen reader. Qt gives a plain top-level QWidget
// the role of a client area (AT-SPI's "filler") and never the modal state, so
// a form gets an interface of its own: a frame or a dialog as the core says,
// modal while Qt keeps the other windows from input. Controls keep Qt's own
// interfaces, which name them by their text or their accessible name. An
// interface is a small object made when first asked for; the bridge talks to
// the accessibility bus only once a screen reader is there.
#include "platform/qt/Backend.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

const TNativeControl* FormRecordOf(const QObject* Object) {
  const TControl* control = TQtEventBridge::Instance().ControlOf(Object);
  return control && control->Kind() == TControlKind::ckForm ? NativeHandleOf(control) : nullptr;
}

class TFormAccessible : public QAccessibleWidget {
public:
  explicit TFormAccessible(QWidget* Widget) : QAccessibleWidget(Widget, QAccessible::Window) {}

  // Read when asked: a form gets its dialog frame after its window is made.
  QAccessible::Role role() const override {
    const TNativeControl* native = FormRecordOf(object());
    return native && native->AccessibleRole == TAccessibleRole::Dialog ? QAccessible::Dialog : QAccessible::Window;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = widget()->isModal();
    return state;
  }
};

// Forms are the only plain top-level QWidgets; Qt may ask before the widget
// is known as a form's, so the top-level test decides, not the record.
QAccessibleInterface* FormInterface(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1String("QWidget") || !Object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(Object);
  return widget->isWindow() ? new TFormAccessible(widget) : nullptr;
}

TAccessibleRole RoleOf(QAccessible::Role Role) {
  switch (Role) {
    case QAccessible::Window: return TAccessibleRole::Frame;
    case QAccessible::Dialog: return TAccessibleRole::Dialog;
    case QAccessible::PushButton: return TAccessibleRole::PushButton;
    case QAccessible::EditableText: return TAccessibleRole::Text;
    case QAccessible::StaticText: return TAccessibleRole::Label;
    case QAccessible::Graphic: return TAccessibleRole::Image;
    default: return TAccessibleRole::Other;
  }
}

}  // namespace

void Native::SetAccessibleRole(TNativeControl* Handle, TAccessibleRole Role) {
  // Installed with the first form; installed later than Qt's own factory, it is asked first.
  static const bool installed = (QAccessible::installFactory(FormInterface), true);
  (void)installed;
  Handle->AccessibleRole = Role;
}

void Native::SetAccessibleName(TNativeControl* Handle, const std::string& Name) {
  if (QWidget* widget = Handle->Widget) widget->setAccessibleName(QString::fromStdString(Name));
}

TAccessibleView Native::AccessibleView(const TNativeControl* Handle) {
  QAccessibleInterface* face = Handle->Widget ? QAccessible::queryAccessibleInterface(Handle->Widget.data()) : nullptr;
  if (!face) return {TAccessibleRole::Other, "", false};
  return {RoleOf(face->role()), face->text(QAccessible::Name).toStdString(), face->state().modal != 0};
}
