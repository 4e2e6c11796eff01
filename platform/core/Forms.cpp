#include "platform/Forms.h"

#include "platform/SysUtils.h"
#include "platform/core/BlockingCall.h"
#include "platform/core/RawEvents.h"
#include "platform/core/ControlState.h"
#include "platform/core/DeferredEvents.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The forms shown modally, the innermost last.
std::vector<TForm*> ModalForms;

// A layout's mistakes are std::logic_error, thrown through the library's own
// helper: the Windows program defines it (platform/win32rt/LibraryErrors.cpp)
// without the standard class and its second string implementation.
template <class TEvent>
TEvent HandlerNamed(const std::vector<std::pair<std::string_view, TEvent>>& Table, const char* Name) {
  if (!Name || !*Name) return nullptr;
  for (const auto& [name, handler] : Table)
    if (name == Name) return handler;
  std::__throw_logic_error((std::string("no handler named ") + Name).c_str());
}

// A length made at 96 pixels per inch on a screen of PixelsPerInch, rounded
// to the nearest pixel and halves away from zero, as the system's MulDiv does.
int ScaledToScreen(int value, int pixelsPerInch) {
  const long long product = static_cast<long long>(value) * pixelsPerInch;
  return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

// Text on a system colour takes the system's window-text colour, which the
// user's scheme pairs with it; on a fixed colour, black or white by the
// colour's lightness, so a dark scheme's light text never lands on aqua.
TColor TextColorOn(TColor Background) {
  if (Background & clSystemColor) return clWindowText;
  const auto value = static_cast<std::uint32_t>(Background);
  const std::uint32_t red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
  const std::uint32_t lightness = (299 * red + 587 * green + 114 * blue) / 1000;
  return lightness >= 128 ? clBlack : clWhite;
}

}  // namespace

bool AModalFormIsClosing() {
  for (const TForm* form : ModalForms)
    if (form->InModalLoop() && form->ModalResult() != 0) return true;
  return false;
}

TForm* ModalFormOver(const TControl* Control) {
  if (ModalForms.empty()) return nullptr;
  TForm* modal = ModalForms.back();
  const TForm* form = FormOf(Control);
  return form && form != modal ? modal : nullptr;
}

TInputRoute InputRouteOf(const TControl* Control, TInputKind Kind) {
  if (!ModalFormOver(Control)) return TInputRoute::Own;
  // Keys typed before the system moved the focus to the modal form are its
  // own; an activation is passed on, as a modal window takes it.
  switch (Kind) {
    case TInputKind::Key:
    case TInputKind::Activation: return TInputRoute::ToModalForm;
    case TInputKind::MouseButton:
    case TInputKind::Wheel:
    case TInputKind::ContextMenu:
    case TInputKind::TextInput:
    case TInputKind::Paste:
    case TInputKind::Drop:
    case TInputKind::CloseRequest: return TInputRoute::Dropped;
  }
  return TInputRoute::Dropped;
}

TControl* KeyReceiverOf(TControl* Target) {
  if (InputRouteOf(Target, TInputKind::Key) != TInputRoute::ToModalForm) return Target;
  // Before the system has moved the focus to the modal form, the control that is to get it.
  TForm* modal = ModalFormOver(Target);
  if (TControl* focused = modal->ActiveControl()) return focused;
  TControl* toBeFocused = StateOf(*modal).FocusedControl;
  return toBeFocused ? toBeFocused : modal;
}

TFrameDressing FrameDressingOf(TBorderStyle Style) {
  switch (Style) {
    case TBorderStyle::bsSizeable:
      return {.Sizeable = true, .Icon = true, .MinimizeBox = true, .MaximizeBox = true, .CloseBox = true,
              .FullWindowMenu = true};
    case TBorderStyle::bsDialog:
      return {.Sizeable = false, .Icon = false, .MinimizeBox = false, .MaximizeBox = false, .CloseBox = true,
              .FullWindowMenu = false};
  }
  return FrameDressingOf(TBorderStyle::bsSizeable);
}

// Restoring a window runs none of the program's handlers: nothing to keep
// for later while the core defers.
void RawMinimized(TForm* Form) {
  const TControlState& state = StateOf(*Form);
  if (FrameDressingOf(Form->BorderStyle()).MinimizeBox || !state.ModalBegun || !state.Owner ||
      state.OwnerAlive.expired())
    return;
  TNativeControl* owner = NativeHandleOf(state.Owner);
  TNativeControl* native = NativeHandleOf(Form);
  // A window manager that minimises the owner with it brings both back together.
  if (!native || !owner || !Native::Visible(owner) || Native::Minimized(owner)) return;
  Native::Restore(native);
  Native::Activate(native);
}

void SelectFieldText(TControl* Control) {
  if (Control && Control->Kind() == TControlKind::ckEdit) Native::SelectAll(NativeHandleOf(Control));
}

TForm::TForm(TComponent* AOwner) : TControl(AOwner, nullptr, TControlKind::ckForm) {
  SetColor(clBtnFace);
  Native::SetAccessibleRole(NativeHandleOf(this), TAccessibleRole::Frame);
}

TForm::~TForm() {
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  // Freed inside its own modal loop: the other windows take input again.
  if (StateOf(*this).ModalBegun) {
    std::erase(ModalForms, this);
    Native::EndModal(NativeHandleOf(this));
  }
  // The controls' windows go before the window that holds them.
  DestroyComponents();
  DetachControls(this);
}

void TForm::LoadLayout(const TFormLayout& Layout, const THandlerTable& Handlers) {
  const int pixelsPerInch = Native::PixelsPerInch();
  const auto scaled = [pixelsPerInch](int length) { return ScaledToScreen(length, pixelsPerInch); };
  SetName(Layout.Name);
  SetCaption(Layout.Caption);
  SetBounds(scaled(Layout.Left), scaled(Layout.Top), scaled(Layout.Width), scaled(Layout.Height));
  SetPosition(Layout.Position);
  SetColor(Layout.Color);
  SetFont(Layout.FontName, scaled(Layout.FontHeight));
  SetKeyPreview(Layout.KeyPreview);
  OnKeyUp = HandlerNamed(Handlers.Key, Layout.OnKeyUp);
  for (const TControlLayout& item : Layout.Controls) {
    TControl* control = nullptr;
    switch (item.Kind) {
      case TControlKind::ckButton: control = new TButton(this, this); break;
      case TControlKind::ckEdit: control = new TEdit(this, this); break;
      case TControlKind::ckLabel: control = new TLabel(this, this); break;
      case TControlKind::ckImage: control = new TImage(this, this); break;
      case TControlKind::ckForm: std::__throw_logic_error("a form cannot lie on a form");
    }
    control->SetName(item.Name);
    control->SetBounds(scaled(item.Left), scaled(item.Top), scaled(item.Width), scaled(item.Height));
    control->SetCaption(item.Caption);
    control->SetTabOrder(item.TabOrder);
    control->SetTag(item.Tag);
    control->OnClick = HandlerNamed(Handlers.Notify, item.OnClick);
    control->OnKeyUp = HandlerNamed(Handlers.Key, item.OnKeyUp);
    if (item.AccessibleName && *item.AccessibleName) control->SetAccessibleName(item.AccessibleName);
  }
}

std::vector<TControl*> TForm::TabOrderList() const {
  std::vector<TControl*> order;
  for (TControl* control : StateOf(*this).Controls)
    if (control->TabOrder() >= 0) order.push_back(control);
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return order;
}

void TForm::FocusNext(bool Backwards) {
  const std::vector<TControl*> order = TabOrderList();
  if (order.empty()) return;
  const auto current = std::find(order.begin(), order.end(), ActiveControl());
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t index = current == order.end() ? (Backwards ? 0 : -1) : current - order.begin();
  index = (index + (Backwards ? count - 1 : 1)) % count;
  TControl* next = order[static_cast<std::size_t>(index)];
  // Selected before it has the focus: a screen reader reads the field when
  // the focus is reported, and should hear the text the user then sees.
  SelectFieldText(next);
  next->SetFocus();
}

void TForm::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Native::SetBorderStyle(NativeHandleOf(this), Value);
  // A window with a dialog frame is a dialog to a screen reader too.
  Native::SetAccessibleRole(NativeHandleOf(this),
                            Value == TBorderStyle::bsDialog ? TAccessibleRole::Dialog : TAccessibleRole::Frame);
  SetBounds(Left(), Top(), Width(), Height());
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  StoreBounds(ALeft, ATop, AWidth, AHeight);
  const TFrameMetrics frame = Frame();
  const TRect client{ALeft + frame.Border, ATop + frame.CaptionHeight + frame.Border, ClientWidth(), ClientHeight()};
  // The system reports this move back at once or later; it is ours, not the user's.
  TControlState& state = StateOf(*this);
  state.PlacingBounds = true;
  Native::SetFormBounds(state.Native, {{ALeft, ATop, AWidth, AHeight}, client});
  state.PlacingBounds = false;
}

TFrameMetrics TForm::Frame() const {
  return Native::FrameMetrics(FBorderStyle);
}

int TForm::ClientWidth() const {
  return std::max(0, Width() - 2 * Frame().Border);
}

int TForm::ClientHeight() const {
  return std::max(0, Height() - Frame().CaptionHeight - 2 * Frame().Border);
}

void TForm::SetClientSize(int AWidth, int AHeight) {
  const TFrameMetrics frame = Frame();
  SetBounds(Left(), Top(), AWidth + 2 * frame.Border, AHeight + frame.CaptionHeight + 2 * frame.Border);
}

void TForm::SetColor(TColor Value) {
  FColor = Value;
  FTextColor = TextColorOn(Value);
  Native::SetColor(NativeHandleOf(this), Value);
  Native::SetTextColor(NativeHandleOf(this), FTextColor);
}

void TForm::SetFont(const std::string& Name, int Height) {
  FFontHeight = Height;
  Native::SetFont(NativeHandleOf(this), Name, Height);
}

std::string TForm::FontName() const {
  return Native::FontName(NativeHandleOf(this));
}

TControl* TForm::ActiveControl() const {
  for (TControl* control : StateOf(*this).Controls)
    if (control->Focused()) return control;
  return nullptr;
}

void TForm::PlaceOnScreen() {
  if (FPosition != TPosition::poScreenCenter) return;
  const TRect monitor = Native::PrimaryMonitor();
  SetBounds(monitor.Left + (monitor.Width - Width()) / 2, monitor.Top + (monitor.Height - Height()) / 2, Width(),
            Height());
}

void TForm::Show() {
  const bool firstShow = !Visible();
  if (firstShow) PlaceOnScreen();
  // The main form's first show is as the program's starter asked; every other show as the system shows.
  TControlState& state = StateOf(*this);
  const bool starters = Application && Application->MainForm() == this && !state.EverShown;
  state.EverShown = true;
  Native::Show(state.Native, starters ? Native::StarterShowState() : TShowState::Normal);
  if (firstShow) FocusFirst();
}

void TForm::FocusFirst() {
  if (ActiveControl()) return;
  const std::vector<TControl*> order = TabOrderList();
  // The control that had the focus gets it back; a first show starts the tab order.
  if (TControl* focused = StateOf(*this).FocusedControl) {
    focused->SetFocus();
    return;
  }
  if (order.empty()) {
    Native::SetFocus(NativeHandleOf(this));
    return;
  }
  SelectFieldText(order.front());
  order.front()->SetFocus();
}

void TForm::Hide() {
  Native::Hide(NativeHandleOf(this));
}

bool TForm::Visible() const {
  return Native::Visible(NativeHandleOf(this));
}

void TForm::Close() {
  if (FInModalLoop) {
    SetModalResult(mrCancel);
    return;
  }
  Hide();
  // Leaves the loop once the current message has been handled to its end.
  if (Application && Application->MainForm() == this) Application->Terminate();
}

int TForm::ShowModal() {
  const TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  TForm* previous = Native::ActiveForm();
  const std::weak_ptr<void> previousAlive = previous ? previous->AliveToken() : std::weak_ptr<void>();
  const std::weak_ptr<void> alive = AliveToken();
  TControlState& state = StateOf(*this);
  FModalResult = 0;
  const bool firstShow = !Visible();
  if (firstShow) PlaceOnScreen();
  // Input the system still reports for the other forms is this form's from now on.
  ModalForms.push_back(this);
  state.ModalBegun = true;
  state.EverShown = true;
  // A modal form belongs to the window it was opened from, else to the main one.
  TForm* owner = previous && previous != this ? previous : Application->MainForm();
  state.ReturnTo = previous && previous != this ? previous : nullptr;
  state.ReturnToAlive = state.ReturnTo ? previousAlive : std::weak_ptr<void>();
  state.Owner = owner && owner != this ? owner : nullptr;
  state.OwnerAlive = state.Owner ? state.Owner->AliveToken() : std::weak_ptr<void>();
  Native::SetOwner(state.Native, state.Owner ? NativeHandleOf(state.Owner) : nullptr);
  Native::BeginModal(state.Native);
  if (firstShow) FocusFirst();
  FInModalLoop = true;
  // The loop ends once the message that set the result has been handled; a
  // quit asked meanwhile ends it too and stays the main loop's to see.
  while (!alive.expired() && FModalResult == 0 && !Application->Terminated())
    if (!Native::HandleMessage()) break;
  int result = mrNone;
  if (!alive.expired()) {
    result = FModalResult;
    FInModalLoop = false;
    std::erase(ModalForms, this);
    state.ModalBegun = false;
    state.Owner = nullptr;
    Native::EndModal(state.Native);
  }
  const bool returned = previous && !previousAlive.expired();
  if (returned) Native::Activate(NativeHandleOf(previous));
  Screen->SetCursor(savedCursor);
  RunDeferredEvents();
  return result;
}

void TForm::SetModalResult(int Value) {
  FModalResult = Value;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {}

void TApplication::Run() {
  if (!FMainForm || FTerminated) return;
  FMainForm->Show();
  Native::RunLoop();
}

void TApplication::Terminate() {
  if (FTerminated) return;
  FTerminated = true;
  Native::QuitLoop();
}

void TApplication::ProcessMessages() {
  Native::ProcessMessages();
}

void TApplication::DestroyForms() {
  DestroyComponents();
  FMainForm = nullptr;
}

std::string ApplicationTitleOf(const std::string& Path) {
  std::string name = Path.substr(Path.find_last_of(PathDelimiters) + 1);
  name = name.substr(0, name.find('.'));
  // Every letter after the first, by AnsiLowerCase's case mapping, not only ASCII ones.
  const std::size_t first = CharLength(name, 0);
  return name.substr(0, first) + AnsiLowerCase(name.substr(first));
}

std::string TApplication::Title() const {
  return ApplicationTitleOf(ParamStr(0));
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  // The busy cursor goes up for a call that blocks: the worker wakes while
  // the cursor changes, not after.
  if (Value == crHourGlass) ExpectBlockingCall();
  Native::SetCursor(Value);
}

int TScreen::Width() const {
  return Native::PrimaryMonitor().Width;
}

int TScreen::Height() const {
  return Native::PrimaryMonitor().Height;
}

int TScreen::PixelsPerInch() const {
  return Native::PixelsPerInch();
}

int TScreen::ScaledFrom96(int Length) const {
  return ScaledToScreen(Length, Native::PixelsPerInch());
}
