// The Qt 6 Widgets back end's own view of a control: the native widget behind
// it, and the event bridge that turns Qt's events into the core's raw events.
// Only back-end files and the back end's tests include this header.
#pragma once

#include "platform/common/Native.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QEventLoop;
class QKeyEvent;

struct TNativeControl {
  TControl* Control = nullptr;
  QPointer<QWidget> Widget;
  QEventLoop* ModalLoop = nullptr;
  TBorderStyle Style = TBorderStyle::bsSizeable;
};

// Fixed frame metrics: Qt does not tell a frame's size before the window
// manager has drawn it, and some sessions have none.
constexpr TFrameMetrics SizeableFrame{4, 19};
constexpr TFrameMetrics DialogFrame{3, 19};

class TQtEventBridge : public QObject {
public:
  static TQtEventBridge& Instance();
  void Attach(QWidget* Widget, TControl* Control);
  void Detach(QWidget* Widget);
  TControl* ControlOf(const QObject* Object) const;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool PassedOnByFocusedControl(TControl* Control, TForm* Form) const;
  bool KeyPress(TControl* Control, TForm* Form, QKeyEvent* Event);
  bool KeyRelease(TControl* Control, TForm* Form, QKeyEvent* Event);
  QHash<const QObject*, TControl*> FControls;
};

// Key translation between Qt and the platform's virtual-key codes.
Word VirtualKeyOf(int QtKey);
// The key's code by its place on the keyboard where the window system tells it,
// so Shift and the keyboard layout do not change it; else by Qt's key.
Word VirtualKeyOf(const QKeyEvent* Event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers);
// The character a key press carries, as the key-press handlers see it; 0 for none.
char KeyCharOf(const QKeyEvent* Event);

// For tests of the back end: the native widget behind a control.
QWidget* NativeWidget(const TControl* Control);
