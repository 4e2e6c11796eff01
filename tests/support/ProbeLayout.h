// A form of two buttons and two edits whose tab order differs from the order of
// creation, so focus rules are seen to follow it; handlers ButtonClick, EditKeyUp, FormKeyUp.
#pragma once

#include "platform/Forms.h"

inline constexpr TControlLayout ProbeControls[] = {
    {TControlKind::ckEdit, "Edit1", 132, 16, 100, 21, "", 2, 1, "", "EditKeyUp", "First field"},
    {TControlKind::ckButton, "Button1", 8, 13, 116, 25, "One", 0, 0, "ButtonClick", "", ""},
    {TControlKind::ckEdit, "Edit2", 132, 41, 100, 21, "", 3, 2, "", "EditKeyUp", "Second field"},
    {TControlKind::ckButton, "Button2", 8, 41, 115, 25, "Two", 1, 0, "ButtonClick", "", ""},
};

inline constexpr TFormLayout ProbeLayout{"fmProbe", "Probe", 192, 114, 253, 110, TPosition::poScreenCenter,
                                         clBtnFace, "MS Sans Serif", -11, true, "FormKeyUp", ProbeControls};
