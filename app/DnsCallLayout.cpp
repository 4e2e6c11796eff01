/*
 * Holds the window's geometry, captions and handler names as constant data that the form's
 * constructor loads.
 */
#include "app/DnsCallLayout.h"

namespace {

// Positions are left and top, then size: Button1 ends at 8 + 116 = 124, leaving 8 pixels before
// the edits at 132. Button1 ends at 13 + 25 = 38, 3 above Button2.
constexpr TControlLayout Controls[] = {
    // kind       name       left top  w    h   caption                tab tag onClick         onKeyUp  accessible name
    {TControlKind::ckButton, "Button1", 8, 13, 116, 25, "Get Host by Name", 0, 0, "Button1Click", "", ""},
    {TControlKind::ckButton, "Button2", 8, 41, 115, 25, "Get Host by IP-addr", 1, 0, "Button2Click", "", ""},
    {TControlKind::ckEdit, "Edit1", 132, 16, 100, 21, "", 2, 1, "", "Edit1KeyUp", "Host name"},
    {TControlKind::ckEdit, "Edit2", 132, 41, 100, 21, "", 3, 2, "", "Edit2KeyUp", "IPv4 address"},
};

}  // namespace

const TFormLayout DnsCallLayout{
    .Name = "fmDNScall",
    .Caption = "Veskari  in  the Net",
    .Left = 192,
    .Top = 114,
    .Width = 253,
    .Height = 110,
    .Position = TPosition::poScreenCenter,
    .Color = clBtnFace,
    .FontName = "MS Sans Serif",
    .FontHeight = -11,
    .KeyPreview = true,
    .OnKeyUp = "FormKeyUp",
    .Controls = Controls,
};
