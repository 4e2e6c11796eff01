// What the core keeps for each control beside its public state: the native
// window behind it and the bookkeeping of the raw events. Core files only.
#pragma once

#include "platform/Controls.h"
#include "platform/core/Native.h"

#include <memory>
#include <set>
#include <vector>

struct TControlState {
  // nullptr once the control's form, and with it its window, is gone.
  TNativeControl* Native = nullptr;
  bool FormGone = false;
  bool LeftButtonDown = false;
  // A form's: its controls, in the order of creation.
  std::vector<TControl*> Controls;
  // A form's: keys that went down while it had the focus; a release counts
  // only for a key that went down here.
  std::set<int> PressedKeys;
  // A form's: the button that Space holds down, if any.
  TControl* SpaceButton = nullptr;
  // A form's: the control that took the focus last, given back when the
  // form's window takes the focus again.
  TControl* FocusedControl = nullptr;
  // A form's: set while the core itself moves it, so the system's report of
  // that move is not taken for the user's.
  bool PlacingBounds = false;
  // A form's: the windows kept from input while it is modal.
  bool ModalBegun = false;
  // A form's: shown once, so its next show is no longer its first.
  bool EverShown = false;
  // A modal form's: the window it belongs to while shown, while that lives.
  TForm* Owner = nullptr;
  std::weak_ptr<void> OwnerAlive;
  // A modal form's: the form it returns to when it closes, while that lives.
  TForm* ReturnTo = nullptr;
  std::weak_ptr<void> ReturnToAlive;
};

TControlState& StateOf(const TControl& Control);

// Called as a form goes: its controls that it does not own lose their windows.
void DetachControls(TForm* Form);

// A modal form's result is set while its loop still handles what had come
// in: what comes now was meant for the form it returns to, and waits for its
// loop's end (DeferredEvents.h).
bool AModalFormIsClosing();

// A button held down by Space goes up unclicked.
void ReleaseSpaceButton(TForm* Form);

// Where the keyboard's focus (Tab, the first show, the activation) lands on
// a field, its whole text is selected; a click only places the caret.
void SelectFieldText(TControl* Control);
