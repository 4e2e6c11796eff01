#!/usr/bin/env bash
# veskari.exe under Wine on a real X server, driven by real X key and pointer
# events as veskari_session.sh drives the Linux program: lookups by Enter and
# by click read back through the clipboard, the help dialog found by its
# caption, transient for the lookup window, and closed by Esc without ending
# the program, then Esc must end the program with status 0.
# usage: veskari_wine_session.sh VESKARI_EXE WINE_RUN
# Uses $DISPLAY when set (the display of the test run's Wine desktop, which
# owns Wine's clipboard), else an Xvfb of its own. Needs the DNS sandbox.
set -euo pipefail
exe=$1
wine_run=$2
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "wine session: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session
# Wine draws the frame inside the X window: the client area begins after the
# 4-pixel border and below the 19-pixel caption bar (this Wine's metrics for a
# sizeable frame, AdjustWindowRectEx). Its single-line edits know no Ctrl+A.
client_x=4
client_y=23
select_keys="End shift+Home"
# The first program in a fresh Wine prefix waits for the prefix to be made.
window_wait=90
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the session needs the test DNS server"

[ -n "${DISPLAY:-}" ] || start_xvfb :61 "$workdir/xvfb.log"
"$wine_run" "$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"

lookup edit1 trio.veskari.test edit2 127.0.2.1
lookup edit2 127.0.3.25 edit1 mail.example.test
lookup edit1 user@example.test edit2 127.0.3.25 button1
lookup edit2 127.0.2.1 edit1 trio.veskari.test button2
# A name IDNA 2003 would give another form, which the zone answers otherwise
# (tests/support/IdnaRows.h).
lookup_pasted edit1 βόλος.veskari.test edit2 127.0.11.1
help_owned=yes help_and_close "$app_pid"
quit_with_esc "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status: $(cat "$workdir/app.log")"
echo "wine session: lookups by Enter and by click read back, help shown and closed, Esc ended veskari.exe with status 0"
