#!/usr/bin/env bash
# The real program as a screen reader meets it: a private session bus, the
# accessibility bus launcher on it with the screen reader on (as a desktop
# with one running has it), the program on a real X server, and
# atspi_check.py reading the AT-SPI registry: the lookup window's roles and
# names, the help after F1 as a modal dialog with its icon and text, and the
# lookup window alone again after Esc. The program is given no switch of its
# own: it must find the bus and come on by itself.
#
# usage: atspi_session.sh EXE
set -euo pipefail
exe=$(readlink -f -- "$1")
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
check=$here/atspi_check.py
fail() { echo "atspi session: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session
bus_pid=
launcher_pid=
end_atspi_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  app_pid=
  # The launcher ends the accessibility bus and the registry it started.
  for pid in "$launcher_pid" "$bus_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  end_session
}
trap end_atspi_session EXIT
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the session needs a private X socket directory"
for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || fail "$tool not found (Debian packages dbus-daemon, at-spi2-core)"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  fail "no AT-SPI client library for Python (Debian packages python3-gi, gir1.2-atspi-2.0)"

start_xvfb :59 "$workdir/xvfb.log"
# A home and runtime directory of the session's own; settings live in memory.
mkdir -p "$workdir/home"
mkdir -m 0700 "$workdir/runtime"
export HOME=$workdir/home XDG_RUNTIME_DIR=$workdir/runtime GSETTINGS_BACKEND=memory
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$workdir/bus.address" >"$workdir/bus.log" 2>&1 &
bus_pid=$!
wait_for 10 "the session bus's address" test -s "$workdir/bus.address" ||
  fail "the session bus did not start: $(cat "$workdir/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$workdir/bus.address")
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately --screen-reader=1 >"$workdir/launcher.log" 2>&1 &
launcher_pid=$!
/usr/bin/python3 "$check" bus || fail "no accessibility bus: $(cat "$workdir/launcher.log")"

QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"
/usr/bin/python3 "$check" window "$app_pid" || fail "the lookup window as the registry has it (above)"

# The keyboard's focus on a field, as a screen reader hears it when it is
# reported: the whole text, selected. Each row: the field clicked first, the
# key, the field it reaches and the text that field holds.
lookup edit1 localhost edit2 127.0.0.1
while read -r from key field value; do
  click_field "$from"
  /usr/bin/python3 "$check" focus "$app_pid" "${field//_/ }" "$value" >"$workdir/focus.out" &
  listener=$!
  wait_for 10 "the listener" grep -q '^listening$' "$workdir/focus.out" || fail "the focus listener did not start"
  xdotool key "$key"
  wait "$listener" || fail "$key onto ${field//_/ } (above)"
done <<'ROWS'
edit1 Tab IPv4_address 127.0.0.1
edit2 shift+Tab Host_name localhost
ROWS

# An edit through the accessibility bus while the DNS server holds a lookup
# (the sandbox's dnsmasq passes held.veskari.test on to 127.0.0.1:5399) comes
# after it, as typing does: the field keeps the reader's text, not the answer
# the lookup writes there first.
python3 "$here/held_dns.py" 5399 "$workdir/dns_ready" "$workdir/dns_held" &
holder_pid=$!
wait_for 10 "the holding DNS server" test -e "$workdir/dns_ready" || fail "the holding DNS server did not start"
click_field edit1
# shellcheck disable=SC2086  # one key per word
xdotool key $select_keys BackSpace
xdotool type --delay 10 reader.held.veskari.test
xdotool key Return
wait_for 10 "the held query" test -e "$workdir/dns_held" || fail "Enter sent no query on to the holding server"
/usr/bin/python3 "$check" settext "$app_pid" "IPv4 address" 127.0.3.27 || fail "the edit through the bus (above)"
kill -USR1 "$holder_pid"
field_reads edit2 127.0.3.27 || fail "after the held lookup the field reads '$got', not the reader's text"
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null || true

click_field edit1
xdotool key F1
timeout 10 xdotool search --sync --onlyvisible --name '^К Вашему сведению :$' >/dev/null ||
  fail "F1 showed no help"
/usr/bin/python3 "$check" help "$app_pid" || fail "the help as the registry has it (above)"
xdotool key Escape
/usr/bin/python3 "$check" closed "$app_pid" || fail "after Esc closed the help (above)"

quit_with_esc "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status: $(cat "$workdir/app.log")"
echo "atspi session: frame, buttons and fields named; help a modal dialog with its icon and text; gone after Esc"
