#!/usr/bin/env bash
# The real program where the first display it is to try fails and a working
# one comes after it: it must start on the working one, say nothing, and end
# with status 0 at its close. The failing ones are fakes (fake_display.py)
# that drop the connection, never answer, or pass a real server's answers on
# and then stall: in the probe's round trip, while the toolkit starts, while
# the window opens, while it is first drawn. The working ones are an Xvfb and
# a headless sway. Each order QT_QPA_PLATFORM can give ('xcb;wayland',
# 'wayland;xcb'), and the environment's own (a Wayland session with a DISPLAY
# beside it); a working display first starts at once and never asks the one
# after it. Run inside scripts/sandbox.
#
# usage: display_order.sh EXE
set -euo pipefail
# shellcheck source=../../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/lib/prelude.sh"
exe=$(readlink -f -- "$1")
fail() { echo "display order: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run inside scripts/sandbox"
for tool in sway swaymsg jq xdotool python3; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/packages.txt)"
done
readonly title='Veskari  in  the Net'
workdir=$(mktemp -d)
app_pid=
# shellcheck source=fake_displays.sh
. "$root/tests/session/fake_displays.sh"
end_app() {
  [ -z "$app_pid" ] || { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
  app_pid=
}
trap 'end_app; end_displays; rm -rf "$workdir"' EXIT
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE

real_x "$workdir/real-x.log" || fail "no X server"
real_wayland || fail "no compositor"
x_socket=/tmp/.X11-unix/X$real_x_number
wayland_socket=$runtime/$real_wayland_name
# The fakes, each logging the connections it takes.
for row in "61|drop" "62|hold" "63|hold 2" "64|stall x $x_socket 0" "65|stall x $x_socket 1" "66|stall x $x_socket map" \
  "67|stall x $x_socket map+MIT-SHM"; do
  IFS='|' read -r number how <<<"$row"
  read -r -a words <<<"$how"
  VESKARI_FAKE_LOG=$workdir/fake-x$number.log fake_display "${words[0]}" "/tmp/.X11-unix/X$number" "${words[@]:1}" ||
    fail "no fake on :$number"
done
for row in "drops|drop" "silent|hold" "mute|stall wayland $wayland_socket 0" \
  "stalls-start|stall wayland $wayland_socket 4" "stalls-show|stall wayland $wayland_socket 100"; do
  IFS='|' read -r name how <<<"$row"
  read -r -a words <<<"$how"
  VESKARI_FAKE_LOG=$workdir/fake-wayland-$name.log fake_display "${words[0]}" "$runtime/wayland-$name" \
    "${words[@]:1}" || fail "no fake wayland-$name"
done

on_sway() { swaymsg -t get_tree | jq -e --argjson pid "$app_pid" '.. | objects | select(.pid? == $pid and .visible)' >/dev/null; }

# Runs the program with env's arguments $2; it must open its window on $3
# (x or wayland), and end with status 0, having said nothing, at its close:
# Esc on X, the compositor's close request on Wayland. With $4, the fake's
# log that must show no connection; with $5 and $6, a fake's log and what
# must be in it before the close.
expect_start_on() {
  local case=$1 settings=$2 where=$3 untouched=${4:-} awaited_log=${5:-} awaited=${6:-} status=0 window
  [ -z "$untouched" ] || : >"$untouched"
  # shellcheck disable=SC2086  # the settings are words for env
  env $settings XDG_RUNTIME_DIR="$runtime" "$exe" >"$workdir/$case.log" 2>&1 &
  app_pid=$!
  if [ "$where" = x ]; then
    window=$(DISPLAY=:$real_x_number timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
      fail "$case: no window on the X server: $(cat "$workdir/$case.log")"
  else
    wait_for 10 "the window on sway" on_sway || fail "$case: no window on sway: $(cat "$workdir/$case.log")"
  fi
  if [ -n "$awaited" ]; then
    wait_for 10 "'$awaited' in $awaited_log" grep -q "$awaited" "$awaited_log" || fail "$case: no '$awaited' in $awaited_log"
  fi
  if [ "$where" = x ]; then
    DISPLAY=:$real_x_number xdotool mousemove --window "$window" 182 26 click 1 key Escape
  else
    swaymsg "[pid=$app_pid] kill" >/dev/null || fail "$case: swaymsg found no window to close"
  fi
  wait_for 10 "the program to end" process_gone "$app_pid" || fail "$case: the program did not end at its close"
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$case: the program ended with status $status: $(cat "$workdir/$case.log")"
  [ ! -s "$workdir/$case.log" ] || fail "$case: the program said: $(cat "$workdir/$case.log")"
  if [ -n "$untouched" ] && [ -s "$untouched" ]; then fail "$case: the display after the working one was asked"; fi
  echo "display order: $case: started on $where, said nothing, status 0"
}

# case | env settings | where it starts | a fake that must not be asked
x_first="QT_QPA_PLATFORM=xcb;wayland WAYLAND_DISPLAY=$real_wayland_name"
expect_start_on x_drops_then_wayland "$x_first DISPLAY=:61" wayland
expect_start_on x_never_answers_then_wayland "$x_first DISPLAY=:62" wayland
# The X server turns the probe away once it has been given up: nothing of it
# may come out while the program runs on Wayland.
expect_start_on x_refuses_after_the_probe_then_wayland "$x_first DISPLAY=:63" wayland "" \
  "$workdir/fake-x63.log" 'refused\|gone' 
expect_start_on x_answers_only_the_setup_then_wayland "$x_first DISPLAY=:64" wayland
expect_start_on x_stalls_while_the_toolkit_starts_then_wayland "$x_first DISPLAY=:65" wayland
expect_start_on x_stalls_while_the_window_opens_then_wayland "$x_first DISPLAY=:66" wayland
expect_start_on x_stalls_while_the_window_is_first_drawn_then_wayland "$x_first DISPLAY=:67" wayland
wayland_first="QT_QPA_PLATFORM=wayland;xcb DISPLAY=:$real_x_number"
expect_start_on wayland_drops_then_x "$wayland_first WAYLAND_DISPLAY=wayland-drops" x
expect_start_on wayland_never_answers_then_x "$wayland_first WAYLAND_DISPLAY=wayland-silent" x
expect_start_on wayland_answers_nothing_then_x "$wayland_first WAYLAND_DISPLAY=wayland-mute" x
expect_start_on wayland_stalls_while_the_toolkit_starts_then_x "$wayland_first WAYLAND_DISPLAY=wayland-stalls-start" x
expect_start_on wayland_stalls_while_the_window_opens_then_x "$wayland_first WAYLAND_DISPLAY=wayland-stalls-show" x
# The environment's own order: the Wayland session's compositor, then X11.
expect_start_on session_compositor_stalls_then_x \
  "-u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-stalls-start DISPLAY=:$real_x_number" x
# A working display first: the one after it is never asked.
expect_start_on x_then_a_stalling_wayland "QT_QPA_PLATFORM=xcb;wayland DISPLAY=:$real_x_number WAYLAND_DISPLAY=wayland-mute" \
  x "$workdir/fake-wayland-mute.log"
expect_start_on wayland_then_a_stalling_x "QT_QPA_PLATFORM=wayland;xcb WAYLAND_DISPLAY=$real_wayland_name DISPLAY=:64" \
  wayland "$workdir/fake-x64.log"
