#!/usr/bin/env bash
# The real program on a real Wayland compositor: sway, headless, in the
# sandbox, its close requests sent with swaymsg kill (xdg_toplevel close) and
# its keys typed through the virtual-keyboard protocol (wtype).
# - With a DISPLAY that does not answer beside the compositor, the program
#   starts on Wayland, says nothing, and its app id is the desktop entry's.
# - The compositor's close request ends it with status 0.
# - With the help shown, a close request to the lookup window does nothing;
#   Esc, Enter and the help's own close request close the help, and the
#   program runs on until the lookup window's close request.
# - The help is the lookup window's child (xdg_toplevel.set_parent), and an
#   Esc right after the one that closes it reaches the lookup window.
# - With server-side frames and with the frame Qt draws itself, the client
#   area is 245 x 83 and the frame lies around it.
# - While the DNS server holds a lookup, the client takes and draws the
#   compositor's new size; the keys and the close request sent meanwhile
#   come after the lookup, in their order. (sway pings a client only when
#   one of its windows is made, so no ping can come during a lookup.)
#
# usage: wayland_session.sh EXE
set -euo pipefail
# shellcheck source=../../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/lib/prelude.sh"
exe=$(readlink -f -- "$1")
fail() { echo "wayland session: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run inside scripts/sandbox"
for tool in sway swaymsg wtype jq python3; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/packages.txt)"
done

readonly main_title='Veskari  in  the Net' help_title='К Вашему сведению :'
workdir=$(mktemp -d)
sway_pid= keyboard_pid= app_pid=
stop() {
  local pid
  for pid in "$app_pid" "$keyboard_pid" "$sway_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  app_pid= keyboard_pid= sway_pid=
}
trap 'stop; rm -rf "$workdir"' EXIT
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE

# Starts sway with the configuration lines $2... in a runtime directory of
# its own ($1), and a virtual keyboard that stays: the seat has a keyboard
# before the program starts, so the first key typed is not lost.
start_sway() {
  local name=$1
  shift
  export XDG_RUNTIME_DIR=$workdir/$name
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1024x768' "$@" >"$XDG_RUNTIME_DIR/config"
  # sway will not run as root; in a user namespace of its own it is user
  # 1000, which is root outside, so the sockets it makes are this shell's.
  # A SWAYSOCK that names no socket is where sway makes its own.
  unset SWAYSOCK WAYLAND_DISPLAY
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    setpriv --pdeathsig TERM -- unshare --user --map-user=1000 --map-group=1000 -- \
    sway -c "$XDG_RUNTIME_DIR/config" </dev/null >"$workdir/$name.log" 2>&1 &
  sway_pid=$!
  export SWAYSOCK=$XDG_RUNTIME_DIR/sway-ipc.1000.$sway_pid.sock
  sway_answers() {
    kill -0 "$sway_pid" 2>/dev/null || fail "sway did not start: $(tail -n 5 "$workdir/$name.log")"
    swaymsg -t get_version >/dev/null 2>&1
  }
  wait_for 10 "sway to answer" sway_answers || fail "sway does not answer on $SWAYSOCK: $(tail -n 5 "$workdir/$name.log")"
  WAYLAND_DISPLAY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n 1)
  [ -n "$WAYLAND_DISPLAY" ] || fail "sway made no Wayland socket"
  export WAYLAND_DISPLAY
  setpriv --pdeathsig TERM -- wtype -s 600000 &
  keyboard_pid=$!
  seat_has_keyboard() { [ "$(swaymsg -t get_seats | jq '.[0].capabilities')" = 2 ]; }
  wait_for 10 "the seat's keyboard" seat_has_keyboard || fail "the seat got no keyboard"
}

# The program's windows that are shown, one a line: title|app id|width and
# height shown|width and height asked for.
windows() {
  swaymsg -t get_tree |
    jq -r '.. | objects | select(.pid? and .visible) |
      "\(.name)|\(.app_id)|\(.window_rect.width)|\(.window_rect.height)|\(.geometry.width)|\(.geometry.height)"'
}
shown() { windows | grep -q "^$1|"; }
not_shown() { ! shown "$1"; }
wait_shown() {
  wait_for 10 "window '$1'" shown "$1" || fail "$2: no window '$1'; shown: $(windows | tr '\n' ' ')"
}
wait_gone() {
  wait_for 10 "window '$1' to go" not_shown "$1" || fail "$2: window '$1' still shown"
}
close_request() { swaymsg "[title=\"^$1\$\"] kill" >/dev/null || fail "swaymsg found no window '$1' to close"; }

start_app() {
  "${1:-$exe}" >"$workdir/app.log" 2>&1 &
  app_pid=$!
  wait_shown "$main_title" "start"
}
# The program ($app_pid) must end with status 0 within seconds, having said nothing.
expect_exit_0() {
  wait_for 10 "the program to end" process_gone "$app_pid" || fail "$1: the program did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status: $(cat "$workdir/app.log")"
  [ ! -s "$workdir/app.log" ] || fail "$1: the program said: $(cat "$workdir/app.log")"
}
alive() { kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended"; }

# Floating, as on a desktop that stacks windows: the window keeps the size it asks for.
start_sway sway 'for_window [app_id="veskari"] floating enable'

# A stale DISPLAY beside the compositor: Wayland comes first. The app id is
# the desktop entry's whatever the program's file is called.
cp -- "$exe" "$workdir/lookup"
DISPLAY=:9 start_app "$workdir/lookup"
[ "$(windows | grep "^$main_title|" | cut -d'|' -f2)" = veskari ] ||
  fail "app id is not the desktop entry's 'veskari': $(windows | tr '\n' ' ')"
close_request "$main_title"
expect_exit_0 "close request"
echo "wayland session: started on Wayland beside a stale DISPLAY; the close request ended it with status 0"

# sway draws the frames (xdg-decoration, server side): the program stays on
# Wayland beside an X server that answers, which it would take where the
# compositor leaves the frames to the client.
. "$root/scripts/xvfb"
xvfb_start "$workdir/xvfb.log" || fail "no X server"
trap 'stop; xvfb_stop; rm -rf "$workdir"' EXIT
start_app
close_request "$main_title"
expect_exit_0 "close request beside a live X server"
xvfb_stop
trap 'stop; rm -rf "$workdir"' EXIT
unset DISPLAY
echo "wayland session: sway draws the frames: started on Wayland beside an X server that answers"

start_app
wtype -k F1
wait_shown "$help_title" "F1"
# The close request comes to the program before the Esc that follows it, so
# once the help is gone the request has been handled.
close_request "$main_title"
wtype -k Escape
wait_gone "$help_title" "Esc in the help"
alive "close request to the lookup window under the help"
shown "$main_title" || fail "the close request under the help took the lookup window away"
wtype -k F1
wait_shown "$help_title" "F1 after the close request"
wtype -k Return
wait_gone "$help_title" "Enter in the help"
wtype -k F1
wait_shown "$help_title" "F1 after Enter"
close_request "$help_title"
wait_gone "$help_title" "close request to the help"
alive "close request to the help"
shown "$main_title" || fail "the help's close request took the lookup window away"
close_request "$main_title"
expect_exit_0 "close request after the help"
echo "wayland session: under the help the close request did nothing; Esc, Enter and its own close request closed the help; then the close request ended the program with status 0"

# The help is the lookup window's child: the client says so before it shows
# the help (xdg_toplevel.set_parent naming the lookup window's toplevel), and
# as it closes the focus is back at once: an Esc typed right after the one
# that closes the help ends the program.
WAYLAND_DEBUG=client "$exe" >"$workdir/app.log" 2>"$workdir/protocol.log" &
app_pid=$!
wait_shown "$main_title" "start with the protocol logged"
wtype -k F1
wait_shown "$help_title" "F1 with the protocol logged"
toplevel_titled() {
  sed -n "s/.* -> \(xdg_toplevel@[0-9]*\)\.set_title(\"$1\")\$/\1/p" "$workdir/protocol.log" | tail -n 1
}
main_toplevel=$(toplevel_titled "$main_title")
help_toplevel=$(toplevel_titled "$help_title")
[ -n "$main_toplevel" ] && [ -n "$help_toplevel" ] || fail "no toplevels titled as the windows in the protocol log"
parents=$(sed -n "s/.* -> $help_toplevel\.set_parent(\(.*\))\$/\1/p" "$workdir/protocol.log")
[ "$(echo "$parents" | tail -n 1)" = "$main_toplevel" ] ||
  fail "the help ($help_toplevel) was given the parent '${parents:-none}', not the lookup window's $main_toplevel"
# The second Esc goes the moment the compositor has taken the help away: a
# compositor that gives the focus back late, or a client that never asks for
# it, loses that Esc. (Two Escs in one burst, before the client has read the
# first, race the compositor's own routing of keys to a surface being gone.)
wtype -k Escape
wait_gone "$help_title" "the first Esc with the protocol logged"
wtype -k Escape
wait_for 10 "the program to end" process_gone "$app_pid" ||
  fail "the Esc right after the one that closed the help did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the two Escs: the program ended with status $status: $(cat "$workdir/app.log")"
echo "wayland session: the help's toplevel has the lookup window's for its parent; Esc, Esc closed it and then the program"
stop

# frame | sway's border for the window. sway gives the size the window asks
# for and the size of all it shows, frame and all: the one is the client
# area, 245 x 83; the other is that with no frame drawn by the program, and
# larger with the frame Qt draws itself, which lies around the client area.
for row in "server_frame|normal" "client_frame|csd"; do
  IFS='|' read -r frame border <<<"$row"
  start_sway "$frame" "for_window [app_id=\"veskari\"] floating enable, border $border"
  start_app
  # Qt draws its frame once the configuration after the first show asks it to.
  frame_drawn() {
    IFS='|' read -r _ _ width height asked_width asked_height < <(windows | grep "^$main_title|")
    [ "$border" != csd ] || [ "$width"x"$height" != "$asked_width"x"$asked_height" ]
  }
  wait_for 5 "Qt to draw its frame" frame_drawn || true
  [ "$asked_width"x"$asked_height" = 245x83 ] || fail "$frame: the window asks for ${asked_width}x$asked_height, not 245x83"
  if [ "$border" = csd ]; then
    [ "$width" -gt 245 ] && [ "$height" -gt 83 ] ||
      fail "$frame: the window is ${width}x$height: the frame Qt draws took its room from the client area"
  else
    [ "$width"x"$height" = 245x83 ] || fail "$frame: the window is ${width}x$height, expected 245x83"
  fi
  close_request "$main_title"
  expect_exit_0 "$frame"
  stop
  echo "wayland session: $frame: a client area of 245x83 in a window of ${width}x$height"
done

# A lookup that the DNS server holds (the sandbox's dnsmasq passes the
# queries for held.veskari.test on to 127.0.0.1:5399, where held_dns.py
# holds the first until told). Meanwhile the compositor asks for another
# size, which the client acknowledges and draws at; the keys typed and the
# close request that follow come after the lookup, in their order: the
# typed address is looked up, then the program ends with status 0.
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
python3 "$here/held_dns.py" 5399 "$workdir/dns_ready" "$workdir/dns_held" &
holder_pid=$!
trap 'stop; kill "$holder_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT
wait_for 10 "the holding DNS server" test -e "$workdir/dns_ready" || fail "the holding DNS server did not start"
# The resolver's own time-out only ends a lookup the session never lets go.
start_sway held 'for_window [app_id="veskari"] floating enable'
RES_OPTIONS='timeout:9 attempts:1' WAYLAND_DEBUG=1 "$exe" >/dev/null 2>"$workdir/protocol.log" &
app_pid=$!
wait_shown "$main_title" "start for the held lookup"
# Button1, Button2, then Edit1, whose text the keyboard's focus selects.
wtype -k Tab -k Tab
wtype held.veskari.test
wtype -k Return
wait_for 10 "the held query" test -e "$workdir/dns_held" || fail "held lookup: Enter sent no query on to the holding server"
mark=$(wc -l <"$workdir/protocol.log")
swaymsg "[pid=$app_pid] resize set 300 px 120 px" >/dev/null
# Both after the resize: the new size acknowledged, and a buffer attached.
drawn_at_the_new_size() {
  local after
  after=$(tail -n +"$((mark + 1))" "$workdir/protocol.log")
  grep -q -- '-> xdg_surface@[0-9]*\.ack_configure' <<<"$after" &&
    grep -q -- '-> wl_surface@[0-9]*\.attach' <<<"$after"
}
wait_for 5 "the client to draw at the new size" drawn_at_the_new_size ||
  fail "held lookup: the client neither acknowledged the compositor's new size nor drew at it"
# Into Edit2, over the answer the lookup is to write there first. The close
# request goes once the client has the Return: the compositor may pass an
# IPC's close on before a virtual keyboard's last key, and the program keeps
# them in the order they come.
keys() { grep -c 'wl_keyboard@[0-9]*\.key(' "$workdir/protocol.log" || true; }
keys_before=$(keys)
wtype -k Tab
wtype 127.0.3.25
wtype -k Return
# Tab, ten characters and Return: 24 key events in all.
wait_for 10 "the client to get the keys" eval '[ "$(keys)" -ge $((keys_before + 24)) ]' ||
  fail "held lookup: the client got $(($(keys) - keys_before)) key events of 24"
close_request "$main_title"
reverse='query\[PTR\] 25\.3\.0\.127\.in-addr\.arpa'
# wtype returns once the compositor has the keys; sway passes the close on at once.
alive "held lookup: keys and close request during the lookup"
grep -q "$reverse" "$VESKARI_DNSMASQ_LOG" && fail "held lookup: the keys typed during the lookup were handled inside it"
kill -USR1 "$holder_pid"
wait_for 10 "the typed address's lookup" grep -q "$reverse" "$VESKARI_DNSMASQ_LOG" ||
  fail "held lookup: the address typed during the lookup was never looked up"
wait_for 10 "the program to end" process_gone "$app_pid" || fail "held lookup: the close request during the lookup was lost"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "held lookup: the program ended with status $status"
stop
echo "wayland session: during a held lookup the client took and drew the compositor's new size; the keys and the close request came after it, in their order"

# A close request during a held lookup, then keys that would look up an
# address or open the help: after the lookup the program ends, with neither.
for after in address help; do
  kill "$holder_pid" 2>/dev/null || true
  wait "$holder_pid" 2>/dev/null || true
  rm -f "$workdir/dns_ready" "$workdir/dns_held"
  python3 "$here/held_dns.py" 5399 "$workdir/dns_ready" "$workdir/dns_held" &
  holder_pid=$!
  wait_for 10 "the holding DNS server" test -e "$workdir/dns_ready" || fail "the holding DNS server did not start"
  start_sway "close-then-$after" 'for_window [app_id="veskari"] floating enable'
  RES_OPTIONS='timeout:9 attempts:1' "$exe" >"$workdir/app.log" 2>&1 &
  app_pid=$!
  wait_shown "$main_title" "start for the close then $after"
  wtype -k Tab -k Tab
  # A name of its own, which no cache of dnsmasq answers.
  wtype "close-then-$after.held.veskari.test"
  wtype -k Return
  wait_for 10 "the held query" test -e "$workdir/dns_held" || fail "close then $after: Enter sent no query on to the holding server"
  close_request "$main_title"
  if [ "$after" = address ]; then
    wtype -k Tab
    wtype 127.0.3.26
    wtype -k Return
  else
    wtype -k F1
  fi
  alive "close then $after: during the lookup"
  kill -USR1 "$holder_pid"
  expect_exit_0 "close then $after"
  grep -q 'query\[PTR\] 26\.3\.0\.127\.in-addr\.arpa' "$VESKARI_DNSMASQ_LOG" &&
    fail "close then $after: the address typed after the close request was looked up"
  stop
done
echo "wayland session: a close request during a held lookup ended the program after it, before the keys typed after it"
