// The Qt 6 Widgets backend's own view of a control: the native widget behind
// it, and the event bridge that turns Qt's events into the platform's events.
// Only backend files and the backend's tests include this header.
#pragma once

#include "platform/Forms.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QEventLoop;
class QKeyEvent;

struct TNativeControl {
  TControl* Control = nullptr;
  QPointer<QWidget> Widget;
  bool LeftButtonDown = false;
  // Forms only: keys that went down while this form had the focus; a release
  // counts only for a key that went down here.
  QSet<int> PressedKeys;
  QEventLoop* ModalLoop = nullptr;

  static TNativeControl* Create(TControl* Control, TControl::TKind Kind);
  static TControl::TKind KindOf(const TControl* Control) { return Control->Kind(); }
  static void StoreBounds(TControl* Control, int Left, int Top, int Width, int Height) {
    Control->FLeft = Left;
    Control->FTop = Top;
    Control->FWidth = Width;
    Control->FHeight = Height;
  }
};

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

// For tests of the backend: the native widget behind a control.
QWidget* NativeWidget(const TControl* Control);
