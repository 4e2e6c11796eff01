#!/usr/bin/env bash
# The real program on a compositor that leaves the frames to the client:
# mutter, headless, with XWayland, on a private session bus. Started as a
# desktop starts it (WAYLAND_DISPLAY and DISPLAY both set, no
# QT_QPA_PLATFORM), it runs through XWayland: its windows are X windows in
# frames mutter made (reparented, _NET_FRAME_EXTENTS), where the program
# placed them, the help's
# allowing no minimise or maximise; Esc, Esc closes the help and ends the
# program. Asked for Wayland by QT_QPA_PLATFORM, it runs on Wayland.
#
# usage: mutter_session.sh EXE
set -euo pipefail
# shellcheck source=../../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/lib/prelude.sh"
exe=$(readlink -f -- "$1")
fail() { echo "mutter session: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run inside scripts/sandbox"
for tool in mutter Xwayland dbus-daemon xprop xdotool xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/packages.txt)"
done

workdir=$(mktemp -d)
bus_pid= mutter_pid= app_pid=
stop() {
  local pid
  for pid in "$app_pid" "$mutter_pid" "$bus_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap 'stop; rm -rf "$workdir"' EXIT
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE XAUTHORITY
export XDG_RUNTIME_DIR=$workdir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# mutter asks the session bus for its services and names.
dbus-daemon --session --nofork --nosyslog --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$workdir/bus.log" 2>&1 &
bus_pid=$!
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
wait_for 5 "the session bus" test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus: $(cat "$workdir/bus.log")"
# mutter hands the program it starts the X display and Wayland display it
# made; that program writes them down and waits.
mutter --headless --wayland --virtual-monitor 1024x768 --wayland-display veskari-mutter -- \
  sh -c 'printf "%s\n" "$DISPLAY" "$WAYLAND_DISPLAY" "$XAUTHORITY" >"$XDG_RUNTIME_DIR/displays.part" &&
    mv "$XDG_RUNTIME_DIR/displays.part" "$XDG_RUNTIME_DIR/displays" && exec sleep 600' \
  </dev/null >"$workdir/mutter.log" 2>&1 &
mutter_pid=$!
mutter_up() {
  kill -0 "$mutter_pid" 2>/dev/null || fail "mutter ended: $(tail -n 5 "$workdir/mutter.log")"
  test -s "$XDG_RUNTIME_DIR/displays"
}
wait_for 20 "mutter to start" mutter_up || fail "mutter did not start: $(tail -n 5 "$workdir/mutter.log")"
{ read -r DISPLAY; read -r WAYLAND_DISPLAY; read -r XAUTHORITY; } <"$XDG_RUNTIME_DIR/displays"
export DISPLAY WAYLAND_DISPLAY XAUTHORITY
[ -n "$DISPLAY" ] && [ -n "$WAYLAND_DISPLAY" ] || fail "mutter named no X display or no Wayland display"

readonly main_title='^Veskari  in  the Net$' help_title='^К Вашему сведению :$'
x_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ]; }
alive() { kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended: $(cat "$workdir/app.log")"; }
# Window $1 lies in a frame of mutter's: its parent is not the root, and mutter says how wide the frame is.
in_mutters_frame() {
  local parent root
  parent=$(xwininfo -tree -id "$1" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$parent" ] && [ "$((parent))" != "$((root))" ] || fail "$2 is not reparented into a frame (parent $parent)"
  xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = ' || fail "mutter tells no frame extents for $2"
}
# The client area where the program placed it (the core centres the window,
# frame and all, on the monitor): mutter keeps the place the program asked.
placed_as_asked() {
  local x y asked
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  asked=$(xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*user specified location: //p')
  [ "$x, $y" = "$asked" ] || fail "$2 is at $x, $y, not where the program placed it (${asked:-no place asked})"
}
allows() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2\b"; }

start=$(date +%s%N)
"$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
window=
main_shown() { alive "start"; window=$(x_window "$main_title"); [ -n "$window" ]; }
wait_for 10 "an X window titled as the lookup window" main_shown ||
  fail "the program made no X window on mutter's XWayland: $(cat "$workdir/app.log")"
shown_ms=$((($(date +%s%N) - start) / 1000000))
in_mutters_frame "$window" "the lookup window"
placed_as_asked "$window" "the lookup window"
for action in MINIMIZE MAXIMIZE_HORZ RESIZE CLOSE; do
  allows "$window" "$action" || fail "mutter does not allow the lookup window $action"
done
xdotool windowactivate "$window" >/dev/null 2>&1 || true
wait_for 5 "the lookup window to be active" active_is "$window" || fail "the lookup window is not active"
xdotool key F1
help=
help_shown() { alive "F1"; help=$(x_window "$help_title"); [ -n "$help" ]; }
wait_for 10 "the help" help_shown || fail "F1 showed no help"
in_mutters_frame "$help" "the help"
placed_as_asked "$help" "the help"
allows "$help" CLOSE && allows "$help" MOVE || fail "mutter does not let the help be closed and moved"
for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
  ! allows "$help" "$action" || fail "mutter allows the help $action: $(xprop -id "$help" _NET_WM_ALLOWED_ACTIONS)"
done
wait_for 5 "the help to be active" active_is "$help" || fail "the help is not active"
xdotool key Escape
help_gone() { [ -z "$(x_window "$help_title")" ]; }
wait_for 5 "the help to close" help_gone || fail "Esc did not close the help"
alive "the Esc that closed the help"
wait_for 5 "the lookup window to be active" active_is "$window" || fail "the lookup window is not active after the help"
xdotool key Escape
wait_for 10 "the program to end" process_gone "$app_pid" || fail "the second Esc did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$workdir/app.log")"
[ ! -s "$workdir/app.log" ] || fail "the program said: $(cat "$workdir/app.log")"
echo "mutter session: started with both displays named, the program ran through XWayland in mutter's frames (shown after $shown_ms ms); the help allows close and move only; Esc, Esc ended it"

# Wayland asked for by name is what the program runs on.
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$exe" >/dev/null 2>"$workdir/protocol.log" &
app_pid=$!
titled() { alive "QT_QPA_PLATFORM=wayland"; grep -q 'xdg_toplevel@[0-9]*\.set_title("Veskari  in  the Net")' "$workdir/protocol.log"; }
wait_for 10 "a Wayland toplevel titled as the lookup window" titled || fail "QT_QPA_PLATFORM=wayland: no Wayland toplevel"
[ -z "$(x_window "$main_title")" ] || fail "QT_QPA_PLATFORM=wayland: the program made an X window"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "mutter session: with QT_QPA_PLATFORM=wayland the program ran on Wayland"
