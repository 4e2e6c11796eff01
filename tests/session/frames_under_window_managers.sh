#!/usr/bin/env bash
# The real program's frames under real window managers, one row each: what
# the help's window tells the window manager (_MOTIF_WM_HINTS, a fixed size in
# WM_NORMAL_HINTS) and what the window manager then allows it
# (_NET_WM_ALLOWED_ACTIONS, which the window manager writes): close and move,
# no maximise, no resize; minimise only where the window manager keeps it for
# every dialog whatever the hints say (openbox). The lookup window keeps every
# box. Then the help is minimised by the window manager's own command (as a
# taskbar asks, WM_CHANGE_STATE), and later the lookup window under it: each
# time the program must come back with a window that answers, the help
# active once the lookup window is activated, and Esc, Esc must close the
# help and end the program.
#
# usage: frames_under_window_managers.sh EXE
set -euo pipefail
exe=$1
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "frames session${wm:+ ($wm)}: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
for tool in openbox metacity xprop xdotool; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/packages.txt)"
done
begin_session
wm= wm_pid=
stop_wm() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  app_pid=
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  wm_pid=
}
trap 'stop_wm; end_session' EXIT

readonly caption='^К Вашему сведению :$'
# Motif's bits (MwmUtil.h): the hints' fields, the functions, the decorations.
readonly hints_functions=1 hints_decorations=2
readonly func_resize=2 func_move=4 func_minimize=8 func_maximize=16 func_close=32
readonly decor_minimize=32 decor_maximize=64

# _MOTIF_WM_HINTS of window $1 as three numbers: flags functions decorations.
motif_hints() {
  xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ' ' | awk -F, '{ printf "%d %d %d\n", $1, $2, $3 }'
}
allowed_actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.* = //p' | tr -d ' ' | tr , '\n'; }
allows() { allowed_actions "$1" | grep -qx "_NET_WM_ACTION_$2"; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
is_state() { [ "$(wm_state "$1")" = "$2" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ]; }
alive() { kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended"; }

show_help() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  wait_for 5 "the lookup window to be active" active_is "$window" || fail "$1: the lookup window is not active"
  xdotool key F1
  help=$(timeout 10 xdotool search --sync --onlyvisible --name "$caption" | head -n 1) || fail "$1: F1 showed no help"
  wait_for 5 "the help to be active" active_is "$help" || fail "$1: the help is not active"
}

# The help as the window manager shows it: close and move only.
check_hints() {
  local flags functions decorations
  read -r flags functions decorations < <(motif_hints "$help")
  [ $((flags & hints_functions)) -ne 0 ] && [ $((flags & hints_decorations)) -ne 0 ] ||
    fail "the help's _MOTIF_WM_HINTS name no functions or no decorations: $(xprop -id "$help" _MOTIF_WM_HINTS)"
  [ $((functions & (func_minimize | func_maximize))) -eq 0 ] && [ $((functions & func_close)) -ne 0 ] &&
    [ $((functions & func_move)) -ne 0 ] ||
    fail "the help's functions are $functions, not close and move without minimise or maximise"
  [ $((decorations & (decor_minimize | decor_maximize))) -eq 0 ] ||
    fail "the help's decorations ($decorations) have a minimise or maximise button"
  # A fixed size: the least and the largest size alike.
  local sizes
  sizes=$(xprop -id "$help" WM_NORMAL_HINTS | sed -n 's/.*program specified \(minimum\|maximum\) size: //p' | sort -u)
  [ -n "$sizes" ] && [ "$(echo "$sizes" | wc -l)" -eq 1 ] ||
    fail "the help's size is not fixed: $(xprop -id "$help" WM_NORMAL_HINTS | tr '\n' ' ')"
  allows "$help" CLOSE && allows "$help" MOVE || fail "$wm does not let the help be closed and moved: $(allowed_actions "$help" | tr '\n' ' ')"
  local action
  for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    ! allows "$help" "$action" || fail "$wm allows the help $action: $(allowed_actions "$help" | tr '\n' ' ')"
  done
  if [ "$keeps_minimize" = yes ]; then
    allows "$help" MINIMIZE || fail "$wm no longer keeps minimise for a dialog: this row expects it to"
  else
    ! allows "$help" MINIMIZE || fail "$wm allows the help MINIMIZE: $(allowed_actions "$help" | tr '\n' ' ')"
  fi
  # The lookup window keeps every box.
  read -r flags functions decorations < <(motif_hints "$window")
  [ $((functions & (func_minimize | func_maximize | func_close | func_resize))) -eq $((func_minimize | func_maximize | func_close | func_resize)) ] &&
    [ $((decorations & (decor_minimize | decor_maximize))) -eq $((decor_minimize | decor_maximize)) ] ||
    fail "the lookup window's hints lost a box: $(xprop -id "$window" _MOTIF_WM_HINTS)"
  for action in MINIMIZE MAXIMIZE_HORZ RESIZE CLOSE; do
    allows "$window" "$action" || fail "$wm does not allow the lookup window $action"
  done
}

# After $1 was minimised by the window manager's command: once the lookup
# window is activated (as a taskbar does), the help shows and is active.
# A window manager that minimises the help's owner along with it (openbox)
# shows both minimised; one that minimises the help alone (metacity) sees it
# come back at once.
comes_back() {
  local what=$1
  [ "$what_window" = "$help" ] && [ "$group_minimized" = no ] ||
    wait_for 5 "$what to be minimised" is_state "$what_window" Iconic || fail "$wm did not minimise $what"
  alive "$what minimised"
  xdotool windowactivate "$window" >/dev/null 2>&1 || true
  help_back() { is_state "$help" Normal && is_state "$window" Normal && active_is "$help"; }
  wait_for 5 "the help to be back and active" help_back ||
    fail "$what minimised, then the lookup window activated: lookup window $(wm_state "$window"), help $(wm_state "$help"), active $(xdotool getactivewindow 2>/dev/null || echo none), not the help"
  alive "$what minimised, then brought back"
}

# Esc closes the help, the next one ends the program.
esc_esc() {
  xdotool key Escape
  wait_for 5 "the help to close" window_gone "$caption" || fail "$1: Esc did not close the help"
  alive "$1: the Esc that closed the help"
  wait_for 5 "the lookup window to be active" active_is "$window" || fail "$1: the lookup window is not active after the help"
}

# window manager | whether it keeps minimise for every dialog | whether it minimises the help with its owner
for row in "openbox|yes|yes" "metacity|no|no"; do
  IFS='|' read -r wm keeps_minimize group_minimized <<<"$row"
  start_xvfb "" "$workdir/xvfb-$wm.log"
  case $wm in
    openbox) openbox --sm-disable >"$workdir/$wm.log" 2>&1 & ;;
    metacity) metacity --replace --sm-disable >"$workdir/$wm.log" 2>&1 & ;;
  esac
  wm_pid=$!
  wm_named() {
    kill -0 "$wm_pid" 2>/dev/null || fail "it ended: $(cat "$workdir/$wm.log")"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
  }
  wait_for 5 "$wm to name itself" wm_named || fail "it did not start"
  QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
  app_pid=$!
  wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"

  show_help "the help's frame"
  check_hints
  echo "frames session ($wm): the help's hints say close and move at a fixed size; $wm allows $(allowed_actions "$help" | sed 's/_NET_WM_ACTION_//' | tr '\n' ' ')"

  what_window=$help
  xdotool windowminimize "$help"
  comes_back "the help"
  esc_esc "the help minimised"
  show_help "the help again"
  what_window=$window
  xdotool windowminimize "$window"
  comes_back "the lookup window"
  xdotool key Escape
  wait_for 5 "the help to close" window_gone "$caption" || fail "the lookup window minimised: Esc did not close the help"
  alive "the lookup window minimised: the Esc that closed the help"
  wait_for 5 "the lookup window to be active" active_is "$window" || fail "the lookup window is not active after the help"
  xdotool key Escape
  wait_for 10 "the program to end" process_gone "$app_pid" || fail "the second Esc did not end the program"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$workdir/app.log")"
  echo "frames session ($wm): the help minimised, then the lookup window under it: each time the help came back active, and Esc, Esc closed it and ended the program"
  stop_wm
  xvfb_stop
done
