#!/usr/bin/env bash
# The real program on an X screen of two monitors (RandR 1.5 monitors on one
# wide Xvfb screen): the lookup window and the help dialog must come up in the
# middle of the primary monitor, wherever it lies, and at their design size.
# usage: two_monitors.sh VESKARI                       the Linux program (Qt's xcb)
#        two_monitors.sh VESKARI_EXE WINE_RUN PREFIX   veskari.exe under Wine, in a prefix of its own
# With no window manager, Qt maps the client area as the X window and keeps
# the frame's metrics itself (4-pixel border and 19-pixel caption bar, 3 and 19
# for a dialog); Wine draws the frame inside an X window of the outer size.
set -euo pipefail
exe=$1
wine_run=${2:-}
prefix=${3:-}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "two monitors: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session
stop_wine() { [ -z "$prefix" ] || WINEPREFIX=$prefix wineserver -k </dev/null >/dev/null 2>&1 || true; }
trap 'stop_wine; end_session' EXIT
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the X server needs its private socket directory"
command -v xrandr >/dev/null || fail "xrandr not found (Debian package x11-xserver-utils)"
if [ -n "$wine_run" ]; then
  # Wine's client area begins after the frame it draws (veskari_wine_session.sh);
  # the first program in a fresh prefix waits for the prefix to be made.
  client_x=4
  client_y=23
  window_wait=90
fi

xvfb_start "$workdir/xvfb.log" "" 2048x768x24 || fail "no X server"
caption='^Veskari  in  the Net$'
help_caption='^К Вашему сведению :$'
monitors=()

# Replaces the monitors of the last case with two new ones, each NAME=WxH+X+Y;
# a name starting with "*" is the primary. The screen's one output goes to the
# first, so RandR keeps no monitor of its own for it.
set_monitors() {
  local name monitor geometry output=screen
  for name in "${monitors[@]}"; do xrandr --delmonitor "${name#\*}" >/dev/null; done
  monitors=()
  for monitor in "$@"; do
    name=${monitor%%=*}
    geometry=${monitor#*=}
    [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "bad monitor $monitor"
    # 96 pixels per inch: width/millimetres x height/millimetres + x + y.
    xrandr --setmonitor "$name" "${BASH_REMATCH[1]}/$((BASH_REMATCH[1] * 254 / 960))x${BASH_REMATCH[2]}/$((BASH_REMATCH[2] * 254 / 960))+${BASH_REMATCH[3]}+${BASH_REMATCH[4]}" "$output" >/dev/null
    output=none
    monitors+=("$name")
  done
  local listed
  listed=$(xrandr --listmonitors)
  [ "$(grep -c '^ [0-9]' <<<"$listed")" -eq "$#" ] || fail "the server lists other monitors: $listed"
}

# The outer rectangle of the window named $1 once it shows, from its X window:
# sets left, top, width and height. $2 is its frame: sizeable or dialog.
outer_of() {
  local found border=4 X Y WIDTH HEIGHT
  found=$(timeout "$window_wait" xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
    fail "no window '$1' came up: $(cat "$workdir/app.log")"
  eval "$(xdotool getwindowgeometry --shell "$found" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9-]+$')"
  [ "$2" = dialog ] && border=3
  if [ -n "$wine_run" ]; then
    left=$X top=$Y width=$WIDTH height=$HEIGHT
  else
    left=$((X - border)) top=$((Y - border - 19)) width=$((WIDTH + 2 * border)) height=$((HEIGHT + 2 * border + 19))
  fi
  window=$found
}

# In the middle of the room to the pixel: the two margins differ by at most one.
centred_in() {
  local offset=$1 size=$2 room=$3 twice
  twice=$((2 * offset + size - room))
  [ "${twice#-}" -le 1 ]
}

# case | the primary monitor (X Y W H) | the monitors
check_case() {
  local case=$1 px=$2 py=$3 pw=$4 ph=$5
  shift 5
  set_monitors "$@"
  stop_wine
  if [ -n "$wine_run" ]; then
    "$wine_run" --prefix "$prefix" "$exe" >"$workdir/app.log" 2>&1 &
  else
    QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
  fi
  app_pid=$!
  outer_of "$caption" sizeable
  if [ "$width" -ne 253 ] || [ "$height" -ne 110 ]; then fail "$case: the window is ${width}x$height, not 253x110"; fi
  if ! centred_in $((left - px)) "$width" "$pw" || ! centred_in $((top - py)) "$height" "$ph"; then
    fail "$case: the window's outer rectangle ${width}x$height+$left+$top is not centred on the primary monitor ${pw}x$ph+$px+$py"
  fi
  local main=$window main_place="${width}x$height+$left+$top"
  click_field edit1
  xdotool key F1
  outer_of "$help_caption" dialog
  # The help is centred as built, with the 40-pixel band of a button row it
  # then drops, keeping its top edge.
  if ! centred_in $((left - px)) "$width" "$pw" || ! centred_in $((top - py)) $((height + 40)) "$ph"; then
    fail "$case: the help dialog ${width}x$height+$left+$top is not centred on the primary monitor ${pw}x$ph+$px+$py"
  fi
  echo "two monitors: $case: primary ${pw}x$ph+$px+$py: window $main_place, help ${width}x$height+$left+$top"
  xdotool key Escape
  wait_for 5 "the help to close" window_gone "$help_caption" || fail "$case: Esc did not close the help"
  window=$main
  quit_with_esc "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$case: the program ended with status $status: $(cat "$workdir/app.log")"
}

if [ -n "$wine_run" ]; then
  # Xvfb's one output has one CRTC, which Wine's RandR 1.4 reading takes for
  # one monitor; through Xinerama (which the server answers from the RandR
  # monitors, the primary first) Wine sees both, with the primary at the
  # system's origin and the other at negative coordinates.
  rm -rf -- "$prefix"
  "$wine_run" --prefix "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f \
    >"$workdir/reg.log" 2>&1 || fail "cannot set up the Wine prefix: $(cat "$workdir/reg.log")"
fi

# case | primary X Y W H | monitors
check_case primary_right_of_the_other 1024 0 1024 768 'left=1024x768+0+0' '*right=1024x768+1024+0'
check_case primary_left_of_the_other 0 0 1024 768 '*left=1024x768+0+0' 'right=1024x768+1024+0'
check_case smaller_primary_lower_right 1248 168 800 600 'big=1248x768+0+0' '*small=800x600+1248+168'
