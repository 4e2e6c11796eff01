// The Qt 6 Widgets back end: it translates between the core and Qt. Qt's
// widgets are the native windows (Windows.cpp), Qt's input events become the
// core's raw events (Events.cpp, with the key record made in Keys.cpp), and
// the core's answers decide whether a widget still sees an event. It keeps no
// rule of its own. Only back-end files and the back end's tests include this.
#pragma once

#include "platform/core/Native.h"
#include "platform/core/RawEvents.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QKeyEvent;

struct TNativeControl {
  TControl* Control = nullptr;
  TControlKind Kind = TControlKind::ckForm;
  QPointer<QWidget> Widget;
  TBorderStyle Style = TBorderStyle::bsSizeable;
  // A form's background and its labels' text colour, as the core set them.
  TColor Color = clBtnFace;
  TColor TextColor = clWindowText;
  // A form's role for assistive technology (Accessibility.cpp).
  TAccessibleRole AccessibleRole = TAccessibleRole::Frame;
};

class TQtEventBridge : public QObject {
public:
  static TQtEventBridge& Instance();
  void Attach(QWidget* Widget, TControl* Control);
  void Detach(QWidget* Widget);
  // A form's window as Qt made it for its widget, once shown: its input goes
  // by here before Qt hands it to a widget (and gives the focus on a press).
  void AttachWindow(QWidget* FormWidget);
  TControl* ControlOf(const QObject* Object) const;
  // While the core defers, an event for one of our windows or widgets is
  // kept whole, to be delivered again at its turn: true when kept, and Qt
  // is to take it as handled.
  bool KeptForLater(QObject* Receiver, QEvent* Event);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool PassedOnByFocusedControl(TControl* Control, TForm* Form) const;
  void TakeForAutoRepeat(std::unique_ptr<QKeyEvent>& Press);
  bool KeyToCore(TControl* Control, QKeyEvent* Event);
  QHash<const QObject*, TControl*> FControls;
  bool FPassingOn = false;
  // The key kept last, while it waits.
  std::weak_ptr<std::unique_ptr<QKeyEvent>> FLastKeptKey;
};

// A Qt key event as the core's key record: the key's identity, its
// virtual-key code (by its symbol, or for digits, punctuation and letters of
// other scripts by its place on the keyboard), the shift state, repeat and the
// text the layout types, from which the core makes the character a Windows
// keyboard gives for it and whether it is a system key.
TRawKey RawKeyOf(const QKeyEvent* Event);
// The virtual-key code of a Qt key, where it has one; 0 otherwise.
Word VirtualKeyOf(int QtKey);

// Whether the calling thread is inside the delivery of one of Qt's events.
bool HandlingToolkitEvent();

// For tests of the back end: the native widget behind a control.
QWidget* NativeWidget(const TControl* Control);
