#!/usr/bin/env bash
# The real program on a real X server, driven by real X key and pointer events:
# a forward lookup read back through the clipboard, a reverse one, the help
# dialog shown transient for the window and closed, then Esc must end the
# program with status 0; the window carries the package's icon.
set -euo pipefail
exe=$1
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "session: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session

start_xvfb :57 "$workdir/xvfb.log"
QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"
# The window's icon: the theme's three pictures the package installs.
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) " ] || fail "window icon: '$icons'"

lookup edit1 trio.veskari.test edit2 127.0.2.1
lookup edit2 127.0.3.25 edit1 mail.example.test
# A name IDNA 2003 would give another form, which the zone answers otherwise
# (tests/support/IdnaRows.h).
lookup_pasted edit1 βόλος.veskari.test edit2 127.0.11.1
# The help is transient for the lookup window.
help_owned=yes help_and_close "$app_pid"
quit_with_esc "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status"
echo "session: lookups read back, help shown and closed, Esc ended the program with status 0"
