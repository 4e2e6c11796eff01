#!/usr/bin/env bash
# The real program started where no display can be opened: it must print one
# line on stderr naming the display, nothing on stdout, and end with status 1
# at once: no abort, no core file. Run inside scripts/sandbox, whose private
# X socket directory makes sure no display answers.
#
# usage: no_display.sh EXE
set -euo pipefail
exe=$(readlink -f -- "$1")
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
failures=0

# Runs the program with env's arguments $2 and checks the line holds $3.
expect_no_display() {
  local case=$1 settings=$2 named=$3 status=0
  mkdir "$workdir/$case"
  # shellcheck disable=SC2086  # the settings are words for env
  (cd "$workdir/$case" && ulimit -c unlimited &&
    timeout 20 env $settings "$exe" >"$workdir/$case.out" 2>"$workdir/$case.err") || status=$?
  local lines
  lines=$(wc -l <"$workdir/$case.err")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$workdir/$case.out" ] ||
    ! grep -qF -- "$named" "$workdir/$case.err" || [ -n "$(ls -A "$workdir/$case")" ]; then
    echo "no display: $case: status $status, $lines lines on stderr, expected 1 line naming $named:" >&2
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
[ "$failures" -eq 0 ] || exit 1
