#!/usr/bin/env bash
# The command line is the snapshot's data only: Qt's own options on it must
# change nothing. With an unreachable DISPLAY, "-display" naming a live one or
# "-platform offscreen" must not rescue the start; on the live display,
# "-qwindowtitle", "-geometry" and "-platform" must leave the window's title,
# size and lookups as they are. Run inside scripts/sandbox.
#
# usage: toolkit_options.sh EXE
set -euo pipefail
exe=$(readlink -f -- "$1")
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "toolkit options: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session

start_xvfb :56 "$workdir/xvfb.log"
unset QT_QPA_PLATFORM

# case | options; DISPLAY is unreachable, so each must end as with no display.
for row in "display_option|-display :56" "platform_option|-platform offscreen" "both|-platform xcb -display :56"; do
  IFS='|' read -r case options <<<"$row"
  status=0
  # shellcheck disable=SC2086  # the options are words
  DISPLAY=:9 timeout 20 "$exe" $options >"$workdir/$case.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] && grep -qF '":9"' "$workdir/$case.log" ||
    fail "$case: '$options' changed the start: status $status: $(cat "$workdir/$case.log")"
done

"$exe" -qwindowtitle Other -geometry 30x20+5+5 -platform offscreen -display :9 -reverse >"$workdir/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Veskari  in  the Net$' || fail "window did not appear under its own title: $(cat "$workdir/app.log")"
size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: *//p')
[ "$size" = 245x83 ] || fail "-geometry 30x20 changed the window: $size, expected 245x83"
lookup edit1 trio.veskari.test edit2 127.0.2.1
quit_with_esc "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status: $(cat "$workdir/app.log")"
echo "toolkit options: -display, -platform, -qwindowtitle, -geometry and -reverse changed nothing"
