#!/usr/bin/env bash
# veskari.exe's help under a real window manager (openbox), in a Wine prefix
# that lets the window manager manage Wine's windows. The help's X window is a
# dialog transient for the lookup window's, its hints ask for a frame with
# Close alone, and its frame's icon is the program's, not Wine's. Whatever the
# window manager or another program then does to the help (minimises it, makes
# it full screen, is asked to maximise it, raises the lookup window over it, a
# click on the strip of the lookup window the help leaves), coming back to the
# lookup window finds the help forward, shown and active: its Esc closes it
# and the next Esc ends the program with status 0. Each case starts the
# program afresh.
# usage: wine_help_under_openbox.sh VESKARI_EXE WINE_RUN PREFIX
set -euo pipefail
exe=$1
wine_run=$2
prefix=$3
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "help under openbox: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
# shellcheck source=../win32/openbox_for_wine.sh
. "$here/../win32/openbox_for_wine.sh"
begin_session
# A managed window is its client area; the window manager draws the frame
# around it. The first program in a fresh prefix waits for the prefix to be made.
client_x=0
client_y=0
window_wait=90
wm_pid=
stop_all() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  app_pid=
  WINEPREFIX=$prefix wineserver -k </dev/null >/dev/null 2>&1 || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  end_session
}
trap stop_all EXIT
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the X server needs its private socket directory"
for tool in openbox wmctrl xprop xdotool; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/packages.txt: openbox, wmctrl, x11-utils, xdotool)"
done

start_xvfb "" "$workdir/xvfb.log"
openbox_for_wine "$wine_run" "$prefix" "$workdir"

caption='^К Вашему сведению :$'
active_is() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ]; }
# The X window's WM_STATE: Normal or Iconic.
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
# The managed windows, the bottom one first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*window id # //p' | tr -d ' ' | tr ',' '\n'; }
lies_above() {
  local order
  order=$(stacking)
  grep -qx "$(printf '0x%x' "$1")" <<<"$order" || return 1
  grep -qx "$(printf '0x%x' "$2")" <<<"$order" || return 1
  [ "$(grep -nx "$(printf '0x%x' "$1")" <<<"$order" | cut -d: -f1)" -gt \
    "$(grep -nx "$(printf '0x%x' "$2")" <<<"$order" | cut -d: -f1)" ]
}
help_is_forward() { [ "$(wm_state "$help")" = Normal ] && active_is "$help" && lies_above "$help" "$window"; }

# The program started, its lookup window active and its help shown: sets
# window and help.
start_with_help() {
  "$wine_run" --prefix "$prefix" "$exe" >"$workdir/app.log" 2>&1 &
  app_pid=$!
  wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  wait_for 5 "the lookup window to be active" active_is "$window" || fail "the lookup window never became active"
  click_field edit1
  xdotool key F1
  help=$(timeout 10 xdotool search --sync --onlyvisible --name "$caption" | head -n 1) ||
    fail "F1 showed no dialog titled 'К Вашему сведению :'"
  wait_for 5 "the help to be active" active_is "$help" || fail "the help never became active"
}

# Esc closes the help, the next Esc in the lookup window ends the program.
esc_esc_ends() {
  xdotool key Escape
  wait_for 5 "the help to close" window_gone "$caption" || fail "$1: Esc did not close the help"
  kill -0 "$app_pid" 2>/dev/null || fail "$1: the Esc that closed the help ended the program"
  wait_for 5 "the lookup window to be active" active_is "$window" || fail "$1: the lookup window is not active after the help"
  xdotool key Escape
  wait_for 10 "the program to end" process_gone "$app_pid" || fail "$1: the second Esc did not end the program"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status: $(cat "$workdir/app.log")"
}

# The hints Wine gives the help's X window, and what openbox makes of them.
start_with_help
owner=$(xprop -id "$help" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ "$((owner))" = "$((window))" ] || fail "the help is transient for '${owner:-no window}', not the lookup window $window"
xprop -id "$help" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' ||
  fail "the help is no dialog to the window manager: $(xprop -id "$help" _NET_WM_WINDOW_TYPE)"
# _MOTIF_WM_HINTS: flags, functions, decorations, ...
read -r _ functions decorations _ < <(xprop -id "$help" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ',')
[ -n "$functions" ] || fail "the help has no _MOTIF_WM_HINTS"
# Functions: no resize 0x2, minimise 0x8 or maximise 0x10, but close 0x20;
# decorations: no all 0x1, minimise 0x20 or maximise 0x40.
((functions & 0x20)) || fail "the help's hints offer no Close (functions $functions)"
((functions & 0x1a)) && fail "the help's hints offer more than Close and Move (functions $functions)"
((decorations & 0x61)) && fail "the help's hints ask for a minimise or maximise box (decorations $decorations)"
allowed=$(xprop -id "$help" _NET_WM_ALLOWED_ACTIONS)
grep -q '_NET_WM_ACTION_CLOSE' <<<"$allowed" || fail "openbox offers no Close for the help: $allowed"
grep -qE '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$allowed" && fail "openbox offers to maximise or resize the help: $allowed"
# Openbox takes no client's word against minimising (nor full screen): the cases below do them.
[ "$(xprop -id "$help" _NET_WM_ICON)" = "$(xprop -id "$window" _NET_WM_ICON)" ] ||
  fail "the help's frame shows another icon than the program's (Wine's own?)"
esc_esc_ends "the first help"

# A window's place and size on the screen, from its X window: "X Y WIDTH HEIGHT".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                           /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# Clicks the lookup window in the strip below the help, which it leaves uncovered.
click_uncovered_strip() {
  local lx ly lw lh hx hy hw hh
  read -r lx ly lw lh < <(geometry "$window")
  read -r hx hy hw hh < <(geometry "$help")
  [ $((hy + hh)) -lt $((ly + lh - 2)) ] ||
    fail "the help ($hx $hy $hw $hh) leaves no strip of the lookup window ($lx $ly $lw $lh) to click"
  xdotool mousemove $((lx + lw / 2)) $((ly + lh - 2)) click 1
}

# Each case: what is done to the help, then how the user comes back.
help_iconic() { [ "$(wm_state "$help")" = Iconic ]; }
minimised() { xdotool windowminimize "$help" && wait_for 5 "the help to be iconic" help_iconic; }
full_screen() { wmctrl -i -r "$help" -b add,fullscreen; }
maximise_asked() { wmctrl -i -r "$help" -b add,maximized_vert,maximized_horz; }
lookup_raised() { xdotool windowraise "$window"; }
activate_lookup() { xdotool windowactivate "$window" >/dev/null 2>&1 || true; }
cases=(
  "minimised by the window manager, then the lookup window activated|minimised|activate_lookup"
  "made full screen, then the lookup window activated|full_screen|activate_lookup"
  "asked to maximise, then the lookup window activated|maximise_asked|activate_lookup"
  "the lookup window raised by another program, then clicked|lookup_raised|click_uncovered_strip"
  "the lookup window clicked where the help leaves it|true|click_uncovered_strip"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name away back <<<"$row"
  start_with_help
  "$away" || fail "$name: the window manager did not do it"
  "$back"
  wait_for 5 "the help to come forward" help_is_forward ||
    fail "$name: the help is not forward (state $(wm_state "$help"), active $(xdotool getactivewindow 2>/dev/null)," \
      "stacking $(stacking | tr '\n' ' '))"
  esc_esc_ends "$name"
done
echo "help under openbox: the help is the lookup window's dialog with Close alone and the program's icon;" \
  "${#cases[@]} cases came back to it and Esc, Esc ended the program"
