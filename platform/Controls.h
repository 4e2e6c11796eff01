// Controls of a window. Each control keeps its own state (bounds, tag,
// handlers); the back end mirrors it into a native control and feeds the
// native control's events back into the core, which calls the handlers.
#pragma once

#include "platform/Classes.h"

#include <memory>
#include <string>

class TForm;
struct TControlState;  // the core's own record of a control

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// What a control is; a layout names its controls by these.
enum class TControlKind { ckForm, ckButton, ckEdit, ckLabel, ckImage };

class TControl : public TComponent {
public:
  ~TControl() override;

  // nullptr once the form is gone before the control.
  TForm* ParentForm() const;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  std::string Caption() const;
  void SetCaption(const std::string& Value);

  // The name a screen reader gives the control where its caption gives none.
  const std::string& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(const std::string& Value);

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value);

  bool Focused() const;
  void SetFocus();

  TNotifyEvent OnClick;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  TControlKind Kind() const { return FKind; }

  // Expires when the control is destroyed, so a handler that frees it is seen.
  std::weak_ptr<void> AliveToken() const { return FAlive; }

  // Bounds as the system reports them, without moving the window again.
  void StoreBounds(int ALeft, int ATop, int AWidth, int AHeight);

protected:
  TControl(TComponent* AOwner, TForm* AParentForm, TControlKind AKind);

private:
  friend TControlState& StateOf(const TControl& Control);
  TForm* FParentForm;
  TControlKind FKind;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int FTabOrder = -1;
  std::string FAccessibleName;
  std::shared_ptr<char> FAlive = std::make_shared<char>();
  std::unique_ptr<TControlState> FState;
};

class TButton : public TControl {
public:
  TButton(TComponent* AOwner, TForm* AParentForm);
  // Runs the click handler, as a mouse click or Enter on the focused button does.
  void Click();
};

class TEdit : public TControl {
public:
  TEdit(TComponent* AOwner, TForm* AParentForm);
  std::string Text() const { return Caption(); }
  void SetText(const std::string& Value) { SetCaption(Value); }
};

class TLabel : public TControl {
public:
  TLabel(TComponent* AOwner, TForm* AParentForm);
  void SetWordWrap(bool Value);
};

enum class TSystemIcon { None, Warning, Error, Information, Question };

class TImage : public TControl {
public:
  TImage(TComponent* AOwner, TForm* AParentForm);
  TSystemIcon Icon() const { return FIcon; }
  void SetIcon(TSystemIcon Value);

private:
  TSystemIcon FIcon = TSystemIcon::None;
};
