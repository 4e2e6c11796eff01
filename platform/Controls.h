// Controls of a window. Each control keeps its own state (bounds, tag,
// handlers); the back end mirrors it into a native control and feeds the
// native control's events back into the core, which calls the handlers.
#pragma once

#include "platform/Classes.h"

#include <memory>
#include <string>

struct TNativeControl;  // defined by the back end
class TForm;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

class TControl : public TComponent {
public:
  ~TControl() override;

  TForm* ParentForm() const { return FParentForm; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  std::string Caption() const;
  void SetCaption(const std::string& Value);

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value);

  bool Focused() const;
  void SetFocus();

  TNotifyEvent OnClick;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  TNativeControl* Native() const { return FNative; }

  enum class TKind { Form, Button, Edit, Label, Image };
  TKind Kind() const { return FKind; }

  // Expires when the control is destroyed, so a handler that frees it is seen.
  std::weak_ptr<void> AliveToken() const { return FAlive; }

protected:
  TControl(TComponent* AOwner, TForm* AParentForm, TKind AKind);

  // Bounds as the native window reports them, without moving it again.
  void StoreBounds(int ALeft, int ATop, int AWidth, int AHeight);

private:
  friend void RawMouseDown(TControl*, TMouseButton);
  friend void RawMouseUp(TControl*, TMouseButton, bool);
  TForm* FParentForm;
  TKind FKind;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int FTabOrder = -1;
  bool FLeftButtonDown = false;
  std::shared_ptr<char> FAlive = std::make_shared<char>();
  TNativeControl* FNative = nullptr;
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
