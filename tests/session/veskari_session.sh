#!/usr/bin/env bash
# The real program on a real X server, driven by real X key and pointer events:
# a forward lookup read back through the clipboard, a reverse one, the help
# dialog shown and closed, then Esc must end the program with status 0.
set -euo pipefail
exe=$1
display=:57
workdir=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT
fail() { echo "session: $*" >&2; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset -nolock >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
[ -S "/tmp/.X11-unix/X${display#:}" ] || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
export DISPLAY=$display

QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Veskari  in  the Net$' | head -n 1) ||
  fail "window did not appear: $(cat "$workdir/app.log")"

# Field centres in client coordinates, from the window's layout.
edit1=(182 26)
edit2=(182 51)

field_text() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.2
  xclip -o -selection clipboard 2>/dev/null || true
}

xdotool mousemove --window "$window" "${edit1[@]}" click 1
xdotool type --delay 10 'trio.veskari.test'
xdotool key Return
sleep 0.3
got=$(field_text "${edit2[@]}")
[ "$got" = "127.0.2.1" ] || fail "forward lookup gave '$got', expected 127.0.2.1"

xdotool key ctrl+a BackSpace
xdotool type --delay 10 '127.0.3.25'
xdotool key Return
sleep 0.3
got=$(field_text "${edit1[@]}")
[ "$got" = "mail.example.test" ] || fail "reverse lookup gave '$got', expected mail.example.test"

# F1 shows the help; the Esc that closes it must not end the program.
xdotool key F1
help=$(timeout 10 xdotool search --sync --onlyvisible --name '^К Вашему сведению :$' | head -n 1) ||
  fail "F1 did not show the help dialog"
xdotool key Escape
for _ in $(seq 100); do xdotool search --onlyvisible --name '^К Вашему сведению :$' >/dev/null || break; sleep 0.05; done
xdotool search --onlyvisible --name '^К Вашему сведению :$' >/dev/null && fail "Esc did not close the help dialog $help"
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "the Esc that closed the help dialog ended the program"

xdotool mousemove --window "$window" "${edit1[@]}" click 1
xdotool key Escape
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "Esc did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status"
echo "session: lookups read back, help shown and closed, Esc ended the program with status 0"
