// Windows (TForm), the application object and the screen. A form is built from
// a declarative layout (TFormLayout), so the same table serves every backend;
// handlers named in the layout are bound through the form's handler table.
#pragma once

#include "platform/Controls.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TBorderStyle { bsSizeable, bsDialog };

// Frame metrics, as the back end gives them: the outer size of a window is its
// client size plus a border on each side and a caption bar on top.
struct TFrameMetrics {
  int Border;
  int CaptionHeight;
};

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrNo = 7;

struct TControlLayout {
  TControlKind Kind;
  const char* Name;
  int Left, Top, Width, Height;
  const char* Caption;
  int TabOrder;
  int Tag;
  const char* OnClick;  // handler names, "" for none
  const char* OnKeyUp;
  // What assistive technology calls the control where its caption says
  // nothing (a field); "" for none.
  const char* AccessibleName;
};

struct TFormLayout {
  const char* Name;
  const char* Caption;
  int Left, Top, Width, Height;  // outer bounds
  TPosition Position;
  TColor Color;
  const char* FontName;
  int FontHeight;  // negative: character height in pixels
  bool KeyPreview;
  const char* OnKeyUp;
  std::span<const TControlLayout> Controls;
};

struct THandlerTable {
  std::vector<std::pair<std::string_view, TNotifyEvent>> Notify;
  std::vector<std::pair<std::string_view, TKeyEvent>> Key;
};

class TForm : public TControl {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Creates the layout's controls, owned by this form, and binds the named
  // handlers. The layout is made at 96 pixels per inch: its bounds, the
  // controls' places and sizes and the font's height are scaled to the
  // screen's (Screen->PixelsPerInch()), rounded as the system's MulDiv rounds.
  void LoadLayout(const TFormLayout& Layout, const THandlerTable& Handlers);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TFrameMetrics Frame() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int AWidth, int AHeight);

  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TColor Color() const { return FColor; }
  // Also sets the text colour for the background: see TextColor.
  void SetColor(TColor Value);
  // Black or white on a fixed colour, whichever reads on it; the system's
  // window-text colour on a system colour.
  TColor TextColor() const { return FTextColor; }
  void SetFont(const std::string& Name, int Height);
  std::string FontName() const;
  // The height last set, in pixels (negative: the character height).
  int FontHeight() const { return FFontHeight; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // The control that has the focus within this form, or nullptr.
  TControl* ActiveControl() const;

  void Show();
  void Hide();
  bool Visible() const;
  // Asks the window to close: hides it; closing the main form ends the message loop.
  void Close();

  // Shows the form, runs its own loop until a modal result is set, hides it
  // and gives the activation back. The form may be freed meanwhile.
  int ShowModal();
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value);
  bool InModalLoop() const { return FInModalLoop; }

  std::vector<TControl*> TabOrderList() const;
  // Moves the focus along the tab order, backwards when asked.
  void FocusNext(bool Backwards);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

private:
  void PlaceOnScreen();
  // The control that had the focus takes it again, else the first control in
  // the tab order, else the form itself.
  void FocusFirst();
  TBorderStyle FBorderStyle = TBorderStyle::bsSizeable;
  TPosition FPosition = TPosition::poDesigned;
  TColor FColor = clBtnFace;
  int FFontHeight = 0;
  TColor FTextColor = clWindowText;
  bool FKeyPreview = false;
  int FModalResult = 0;
  bool FInModalLoop = false;
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  TForm* MainForm() const { return FMainForm; }
  // Shows the main form and runs the message loop until the main form closes.
  void Run();
  // Handles the messages waiting now, without waiting for more.
  void ProcessMessages();
  // Frees the forms the application owns.
  void DestroyForms();
  std::string Title() const;
  // Set once the main form has closed: every loop ends.
  bool Terminated() const { return FTerminated; }
  void Terminate();

private:
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  friend class TForm;
};

class TScreen {
public:
  TCursor Cursor() const { return FCursor; }
  // Takes effect at once over every window of the program.
  void SetCursor(TCursor Value);
  // The primary monitor's size.
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;
  // A length made at 96 pixels per inch in this screen's pixels, rounded as
  // the system's MulDiv rounds, as the forms' stored layouts are scaled.
  int ScaledFrom96(int Length) const;

private:
  TCursor FCursor = crDefault;
};

// The application's title for an executable's path: its file name up to the
// first ".", the first character as it is and the rest lower-cased.
std::string ApplicationTitleOf(const std::string& Path);

extern TApplication* Application;
extern TScreen* Screen;

// The platform's own start-up and shutdown: the first and the last of the modules.
void PlatformStartup(int& argc, char** argv);
void PlatformShutdown();
