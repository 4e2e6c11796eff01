#!/usr/bin/env bash
# The real program started where no display can be opened: it must print one
# line on stderr naming each display tried and why (nothing named, an X
# display or a Wayland compositor that does not answer, a platform plugin that
# is not there, a server that refuses the client, drops the connection, never
# answers, or answers and then stalls while the toolkit starts, while the
# window opens or while it is first drawn, a screen the X server lacks),
# nothing on stdout, and end with status 1 within 5 seconds: no abort, no core
# file, nothing from the toolkit, libxcb or libwayland. Run inside
# scripts/sandbox, whose private X socket directory makes sure no display
# answers but the tests' own; the rows with the Wayland plugin taken away hide
# it in the sandbox's own mount namespace.
#
# usage: no_display.sh EXE
set -euo pipefail
# shellcheck source=../../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/lib/prelude.sh"
exe=$(readlink -f -- "$1")
workdir=$(mktemp -d)
# shellcheck source=fake_displays.sh
. "$root/tests/session/fake_displays.sh"
trap 'end_displays; rm -rf "$workdir"' EXIT
failures=0

# Runs the program with env's arguments $2 and checks the line holds $3.
expect_no_display() {
  local case=$1 settings=$2 named=$3 status=0 started
  mkdir "$workdir/$case"
  started=${EPOCHREALTIME/./}
  # shellcheck disable=SC2086  # the settings are words for env
  (cd "$workdir/$case" && ulimit -c unlimited &&
    timeout 20 env $settings "$exe" >"$workdir/$case.out" 2>"$workdir/$case.err") || status=$?
  local lines took=$(((${EPOCHREALTIME/./} - started) / 1000))
  lines=$(wc -l <"$workdir/$case.err")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$workdir/$case.out" ] || [ "$took" -gt 5000 ] ||
    ! grep -qF -- "$named" "$workdir/$case.err" || [ -n "$(ls -A "$workdir/$case")" ]; then
    echo "no display: $case: status $status, $lines lines on stderr after $took ms, expected 1 line naming $named:" >&2
    cat "$workdir/$case.out" "$workdir/$case.err" >&2
    ls -A "$workdir/$case" >&2
    failures=$((failures + 1))
  else
    echo "no display: $case: $(cat "$workdir/$case.err")"
  fi
}

# case | env settings | text the line must hold
expect_no_display no_display_set "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" "DISPLAY"
expect_no_display display_unreachable "-u QT_QPA_PLATFORM DISPLAY=:9" '":9"'
expect_no_display display_unreachable_for_xcb "DISPLAY=:9 QT_QPA_PLATFORM=xcb" '":9"'
expect_no_display display_not_a_display "-u QT_QPA_PLATFORM DISPLAY=nowhere" '"nowhere"'
expect_no_display wayland_only_without_x "-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-veskari-test" \
  "wayland-veskari-test"
expect_no_display x11_asked_for_without_x "-u DISPLAY QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-veskari-test" \
  "DISPLAY is not set"

# A runtime directory with no compositor in it, and one whose compositor died
# and left its socket behind.
socat UNIX-LISTEN:"$runtime/wayland-stale",unlink-close=0 /dev/null &
socat_pid=$!
wait_for 2 "socat's socket" test -S "$runtime/wayland-stale" || true
kill "$socat_pid"
wait "$socat_pid" 2>/dev/null || true
[ -S "$runtime/wayland-stale" ] || { echo "no display: no stale socket made" >&2; exit 1; }
in_runtime="XDG_RUNTIME_DIR=$runtime"
expect_no_display wayland_unreachable "-u QT_QPA_PLATFORM -u DISPLAY $in_runtime WAYLAND_DISPLAY=wayland-9" \
  '"wayland-9": '"$runtime/wayland-9: No such file"
expect_no_display wayland_stale_socket "-u QT_QPA_PLATFORM -u DISPLAY $in_runtime WAYLAND_DISPLAY=wayland-stale" \
  '"wayland-stale": '"$runtime/wayland-stale: Connection refused"
expect_no_display wayland_by_path_unreachable "-u QT_QPA_PLATFORM -u DISPLAY $in_runtime WAYLAND_DISPLAY=$runtime/wayland-9" \
  "\"$runtime/wayland-9\""
# libwayland would say on a line of its own that the runtime directory is missing.
expect_no_display wayland_without_runtime_dir "-u QT_QPA_PLATFORM -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0" \
  '"wayland-0": XDG_RUNTIME_DIR is not set'
expect_no_display wayland_session_type_only "-u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY $in_runtime XDG_SESSION_TYPE=wayland" \
  '"wayland-0"'
expect_no_display wayland_asked_for_unreachable "$in_runtime QT_QPA_PLATFORM=wayland DISPLAY=:9 WAYLAND_DISPLAY=wayland-9" \
  '"wayland-9"'
expect_no_display neither_reachable "-u QT_QPA_PLATFORM $in_runtime DISPLAY=:9 WAYLAND_DISPLAY=wayland-9" \
  '"wayland-9": '"$runtime/wayland-9: No such file or directory; cannot open display \":9\""
expect_no_display unknown_plugin "QT_QPA_PLATFORM=nosuch DISPLAY=:9" '"nosuch": no Qt platform plugin'

# Servers there that will not serve: a compositor that accepts and then drops
# the connection (crashing, restarting) or never answers; an X server that
# closes at once, never answers, or turns away a client without its cookie.
fake_display drop "$runtime/wayland-drops" || exit 1
fake_display hold "$runtime/wayland-silent" || exit 1
fake_display drop /tmp/.X11-unix/X61 || exit 1
fake_display hold /tmp/.X11-unix/X62 || exit 1
xauth -q -f "$workdir/server.auth" add :63 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
xvfb_start "$workdir/xvfb.log" :63 "" -auth "$workdir/server.auth" || exit 1
display_pids+=("$xvfb_pid")
: >"$workdir/no.auth"
wayland_only="-u QT_QPA_PLATFORM -u DISPLAY $in_runtime"
expect_no_display wayland_connection_dropped "$wayland_only WAYLAND_DISPLAY=wayland-drops" \
  '"wayland-drops": the compositor closed the connection'
expect_no_display wayland_never_answers "$wayland_only WAYLAND_DISPLAY=wayland-silent" \
  '"wayland-silent": no answer within'
expect_no_display x_closes_at_once "-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:61" \
  '":61": the X server closed the connection'
expect_no_display x_never_answers "-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:62" '":62": no answer within'
expect_no_display x_never_answers_after_wayland "-u QT_QPA_PLATFORM $in_runtime WAYLAND_DISPLAY=wayland-9 DISPLAY=:62" \
  '":62": no answer within'
expect_no_display x_refuses_the_client "-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XAUTHORITY=$workdir/no.auth DISPLAY=:63" \
  '":63": the X server refused the connection: Authorization required'
expect_no_display x_refuses_the_client_after_wayland \
  "-u QT_QPA_PLATFORM $in_runtime XAUTHORITY=$workdir/no.auth WAYLAND_DISPLAY=wayland-9 DISPLAY=:63" \
  'No such file or directory; cannot open display ":63": the X server refused the connection: Authorization required'
expect_no_display unknown_plugin_then_x "QT_QPA_PLATFORM=nosuch;xcb DISPLAY=:9" \
  '"nosuch": no Qt platform plugin of that name is installed; cannot open display ":9"'

# Servers that answer and then stall: each passes a real server's answers on
# (an X server that takes every client, sway) until a point of the start, and
# then nothing more. The probe's own round trip; the toolkit's start; the
# window's showing (from its MapWindow request: the answers it waits for, its
# first exposure); its first drawing (the shared memory the first frame is
# drawn into). A Wayland compositor likewise: its answers to the toolkit's
# start (the registry), then to the window's showing (EGL's set-up).
real_x "$workdir/real-x.log" || exit 1
real_wayland || exit 1
for row in "64|0" "65|1" "66|map" "67|map+MIT-SHM"; do
  IFS='|' read -r number when <<<"$row"
  fake_display stall "/tmp/.X11-unix/X$number" x "/tmp/.X11-unix/X$real_x_number" "$when" || exit 1
done
fake_display stall "$runtime/wayland-stalls-start" wayland "$runtime/$real_wayland_name" 4 || exit 1
fake_display stall "$runtime/wayland-stalls-show" wayland "$runtime/$real_wayland_name" 100 || exit 1
x_only="-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY"
expect_no_display x_answers_only_the_setup "$x_only DISPLAY=:64" '":64": no answer within 3 seconds'
expect_no_display x_stalls_while_the_toolkit_starts "$x_only DISPLAY=:65" \
  '":65": no answer within 3 seconds while the toolkit started'
expect_no_display x_stalls_while_the_window_opens "$x_only DISPLAY=:66" \
  '":66": no answer within 3 seconds while the window opened'
expect_no_display x_stalls_while_the_window_is_first_drawn "$x_only DISPLAY=:67" \
  '":67": no answer within 3 seconds while the window was first drawn'
expect_no_display wayland_stalls_while_the_toolkit_starts "$wayland_only WAYLAND_DISPLAY=wayland-stalls-start" \
  '"wayland-stalls-start": no answer within 3 seconds while the toolkit started'
expect_no_display wayland_stalls_while_the_window_opens "$wayland_only WAYLAND_DISPLAY=wayland-stalls-show" \
  '"wayland-stalls-show": no answer within 3 seconds while the window opened'
# Both stall once the toolkit has started on them: the one line names both,
# each given half the start's time.
expect_no_display both_stall_while_the_toolkit_starts \
  "QT_QPA_PLATFORM=wayland;xcb $in_runtime WAYLAND_DISPLAY=wayland-stalls-start DISPLAY=:65" \
  '"wayland-stalls-start": no answer within 1.5 seconds while the toolkit started; cannot open display ":65": no answer within 1.5 seconds while the toolkit started'
# A screen the X server does not have.
expect_no_display x_screen_missing "$x_only DISPLAY=:$real_x_number.3" \
  "\":$real_x_number.3\": the X server has no screen 3 (its only screen is 0)"

# Without Qt's platform plugins: an empty, read-only directory of the
# sandbox's own mount namespace lies over theirs, which stays as it is.
plugins=$(find /usr/lib -path '*/qt6/plugins/platforms' -type d -print -quit)
[ -n "$plugins" ] || { echo "no display: no directory of Qt's platform plugins found" >&2; exit 1; }
mount -t tmpfs -o ro,mode=0755 tmpfs "$plugins"
expect_no_display wayland_plugin_missing "-u QT_QPA_PLATFORM -u DISPLAY $in_runtime WAYLAND_DISPLAY=wayland-9" \
  '"wayland-9": Qt'"'"'s Wayland platform plugin is not installed'
expect_no_display wayland_plugin_missing_x_unreachable "-u QT_QPA_PLATFORM $in_runtime DISPLAY=:9 WAYLAND_DISPLAY=wayland-9" \
  'not installed; cannot open display ":9"'
expect_no_display wayland_plugin_missing_asked_for "$in_runtime QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-9" \
  '"wayland": no Qt platform plugin'
[ "$failures" -eq 0 ] || exit 1
