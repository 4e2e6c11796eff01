#!/usr/bin/env bash
# The real program under KWin, which draws the frames itself, as KWin itself
# reports its windows (a KWin script loaded over KWin's D-Bus scripting
# interface prints each window's caption and what its frame offers), in
# three sessions:
# - wayland: kwin_wayland, virtual, with XWayland; started as a desktop
#   starts it (both displays named), the program runs on Wayland; its keys
#   come through KWin's fake input (kwin_keys.py);
# - xwayland: the same compositor, the program asked for X11, through XWayland;
# - x11: kwin_x11 on Xvfb; in both of these the keys are X key events (xdotool).
# In each: the lookup window's frame offers every box, and its title reaches
# KWin whole (KWin shows every caption with its runs of spaces made one);
# the help is the lookup window's transient, and offers close, no maximise
# and no resize, but keeps minimise, which KWin gives any transient whose
# owner shows whatever the hints say; KWin's maximise leaves it as it was.
# Esc closes it. Minimised by KWin (as its own command does), the help comes
# back at once where the program is told (X11); on Wayland, which tells the
# client nothing, it stays minimised and the lookup window, active, takes the
# keys: either way an Esc closes the help and the next Esc ends the program.
#
# usage: kwin_session.sh EXE
set -euo pipefail
# shellcheck source=../../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/lib/prelude.sh"
# shellcheck source=../../scripts/xvfb
. "$root/scripts/xvfb"
exe=$(readlink -f -- "$1")
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
mode=
fail() { echo "kwin session${mode:+ ($mode)}: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run inside scripts/sandbox"
for tool in kwin_wayland kwin_x11 Xwayland dbus-daemon dbus-send xdotool xprop python3; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/packages.txt)"
done

readonly main_title='Veskari  in  the Net' help_title='К Вашему сведению :'
# KWin's caption of a title: QString::simplified.
readonly main_caption='Veskari in the Net' help_caption='К Вашему сведению :'
workdir=$(mktemp -d)
bus_pid= kwin_pid= app_pid=
stop_kwin() {
  local pid
  for pid in "$app_pid" "$kwin_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  app_pid= kwin_pid=
  xvfb_stop
}
stop() {
  stop_kwin
  if [ -n "$bus_pid" ]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
  fi
}
trap 'stop; rm -rf "$workdir"' EXIT
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE XAUTHORITY
export XDG_RUNTIME_DIR=$workdir/runtime HOME=$workdir/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share

# KWin takes its scripting interface to the session bus. A bus that starts
# no services: KWin would wait on each it asks for (kglobalaccel, which dies
# here without a session), up to D-Bus's time-out.
cat >"$workdir/bus.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$workdir/bus.conf" --nofork --nosyslog >"$workdir/bus.log" 2>&1 &
bus_pid=$!
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
wait_for 5 "the session bus" test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus: $(cat "$workdir/bus.log")"

# What KWin's scripts print goes to its stderr, with this category on.
readonly kwin_logging='QT_LOGGING_RULES=kwin_scripting.debug=true'
# Runs the KWin script $1 (JavaScript) and prints what it printed, its lines
# tagged for this run alone (callers run it in subshells: no counter would
# carry over); the script ends by printing "$tag end".
kwin_script() {
  local name=veskari-${EPOCHREALTIME//[!0-9]/}-$BASHPID file id tag
  tag=${name^^}
  file=$workdir/$name.js
  printf 'var tag = "%s";\n%s\nprint(tag + " end");\n' "$tag" "$1" >"$file"
  id=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" | awk '{ print $2 }') ||
    fail "KWin did not load a script: $(tail -n 5 "$workdir/kwin.log")"
  dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null 2>"$workdir/$name.err" ||
    fail "KWin did not run script $id: $(cat "$workdir/$name.err")"
  script_done() { grep -q "$tag end\$" "$workdir/kwin.log"; }
  wait_for 10 "KWin's script $id" script_done || fail "KWin's script $id printed no end: $(tail -n 5 "$workdir/kwin.log")"
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null || true
  sed -n "s/.*$tag \(.*\)\$/\1/p" "$workdir/kwin.log" | grep -vx end || true
}
# Runs the KWin script $1 on the help's window, as w, as KWin's own commands do.
on_help() {
  kwin_script 'var all = workspace.clientList();
for (var i = 0; i < all.length; ++i) if (all[i].caption == "'"$help_caption"'") { var w = all[i]; '"$1"' }'
}
# Esc closes the help ($1 names it) and the lookup window is active again.
esc_closes_help() {
  keys Escape
  wait_for 10 "the help to close" window_gone "$help_caption" || fail "Esc did not close $1: $listing"
  alive "the Esc that closed $1"
  wait_window "the lookup window, active after $1" "$main_caption" active true
}
readonly fields='caption minimizable maximizable closeable resizeable modal transient transientFor minimized active size system'
# The program's windows as KWin has them, one a line, the fields above
# split by '|'; system: x11 for an X window, else wayland.
kwin_windows() {
  kwin_script '
var all = workspace.clientList();
for (var i = 0; i < all.length; ++i) {
  var c = all[i];
  if (c.resourceClass != "veskari") continue;
  print(tag + " " + [c.caption, c.minimizable, c.maximizable, c.closeable, c.resizeable, c.modal, c.transient,
    c.transientFor ? c.transientFor.caption : "", c.minimized, workspace.activeClient === c,
    c.width + "x" + c.height, c.windowId ? "x11" : "wayland"].join("|"));
}'
}
# Field $2 of the window captioned $1 in listing $3.
field_of() {
  local index
  index=$(tr ' ' '\n' <<<"$fields" | grep -nx "$2" | cut -d: -f1)
  awk -F'|' -v caption="$1" -v index_="$index" '$1 == caption { print $index_; exit }' <<<"$3"
}
listing=
window_is() {  # caption field value
  listing=$(kwin_windows)
  [ "$(field_of "$1" "$2" "$listing")" = "$3" ]
}
window_gone() { listing=$(kwin_windows); ! grep -q "^$1|" <<<"$listing"; }
alive() { kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended: $(cat "$workdir/app.log")"; }
wait_window() {  # what caption field value
  local what=$1
  shift
  wait_for 10 "$what" window_is "$@" || fail "$what: KWin has: ${listing:-no window of the program}"
}
# On KWin's Wayland seat, or as X key events to the focused X window.
keys() {
  if [ "$mode" = wayland ]; then
    "$here/kwin_keys.py" "$@" || fail "could not type $*"
  else
    xdotool key "$@"
  fi
}

# The rows, each: name|caption|field|value as KWin reports it.
frame_rows() {
  cat <<EOF
lookup window: KWin's caption is the title, its runs of spaces made one|$main_caption|caption|$main_caption
lookup window offers minimise|$main_caption|minimizable|true
lookup window offers maximise|$main_caption|maximizable|true
lookup window offers close|$main_caption|closeable|true
lookup window can be resized|$main_caption|resizeable|true
help: KWin's caption is the title|$help_caption|caption|$help_caption
help offers close|$help_caption|closeable|true
help offers no maximise|$help_caption|maximizable|false
help cannot be resized|$help_caption|resizeable|false
help keeps minimise (KWin reads none from the hints, and gives it any transient whose owner shows)|$help_caption|minimizable|true
help is the lookup window's transient|$help_caption|transientFor|$main_caption
help is modal where the window system tells it ($help_modal)|$help_caption|modal|$help_modal
help and lookup window are the system's windows ($system)|$help_caption|system|$system
EOF
}

# One session: the program started by "$@", from F1 to the Esc that ends it.
session() {
  local name caption field value got size said
  "$@" >"$workdir/app.log" 2>"$workdir/app.err" &
  app_pid=$!
  alive_and_active() { alive "start"; window_is "$main_caption" active true; }
  wait_for 10 "the lookup window, active" alive_and_active ||
    fail "KWin has no active lookup window: ${listing:-none}; $(tail -n 3 "$workdir/app.err")"
  title_sent_whole
  keys F1
  wait_window "F1: the help, active" "$help_caption" active true
  listing=$(kwin_windows)
  while IFS='|' read -r name caption field value; do
    got=$(field_of "$caption" "$field" "$listing")
    [ "$got" = "$value" ] || fail "$name: KWin says $field is '$got', not '$value' ($listing)"
  done < <(frame_rows)
  size=$(field_of "$help_caption" size "$listing")
  [ "$system" = wayland ] || help_hints_as_asked

  # KWin's maximise, as its own command asks it.
  on_help 'w.setMaximize(true, true);' >/dev/null
  window_is "$help_caption" size "$size" || fail "KWin's maximise changed the help: $listing"
  window_is "$help_caption" active true || fail "KWin's maximise left the help inactive: $listing"
  esc_closes_help "the help"

  # KWin's minimise, as its own command does it.
  keys F1
  wait_window "F1 again: the help, active" "$help_caption" active true
  got=$(on_help 'w.minimized = true; print(tag + " " + w.minimized);')
  [ "$got" = true ] || fail "KWin did not minimise the help: $got"
  if [ "$mode" = wayland ]; then
    wait_window "the help minimised: the lookup window, active" "$main_caption" active true
    window_is "$help_caption" minimized true || fail "the help is not minimised on Wayland: $listing"
  else
    wait_window "the help minimised: back, active" "$help_caption" active true
    window_is "$help_caption" minimized false || fail "the help stays minimised: $listing"
    # KWin minimises the owner with its modal dialog: it comes back too.
    window_is "$main_caption" minimized false || fail "the lookup window stays minimised: $listing"
  fi
  esc_closes_help "the minimised help"
  keys Escape
  wait_for 10 "the program to end" process_gone "$app_pid" || fail "the second Esc did not end the program"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$workdir/app.err")"
  said=$(grep -v '^\[ *[0-9.]*\] ' "$workdir/app.err" | cat "$workdir/app.log" - || true)
  [ -z "$said" ] || fail "the program said: $said"
  echo "kwin session ($mode): the lookup window offers every box, the help close and KWin's minimise only; after KWin's maximise and minimise, Esc, Esc ended the program"
}

# KWin on Wayland. kwin_wayland carries a file capability (cap_sys_resource)
# that a container may hold back, and exec then fails: a copy carries none.
cp /usr/bin/kwin_wayland "$workdir/kwin_wayland"
# KWin hands the displays it made to the program it starts, which writes them down.
cat >"$workdir/displays.sh" <<'EOF'
#!/bin/sh
printf '%s\n' "$DISPLAY" "$WAYLAND_DISPLAY" >"$XDG_RUNTIME_DIR/displays.part" &&
  mv "$XDG_RUNTIME_DIR/displays.part" "$XDG_RUNTIME_DIR/displays"
EOF
chmod +x "$workdir/displays.sh"
# Fake input is for clients KWin knows by their desktop file, unless told.
env "$kwin_logging" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 setpriv --pdeathsig TERM -- "$workdir/kwin_wayland" --virtual --xwayland \
  --no-lockscreen --no-global-shortcuts --socket veskari-kwin "$workdir/displays.sh" \
  </dev/null >"$workdir/kwin.log" 2>&1 &
kwin_pid=$!
kwin_up() {
  kill -0 "$kwin_pid" 2>/dev/null || fail "kwin_wayland ended: $(tail -n 5 "$workdir/kwin.log")"
  test -s "$XDG_RUNTIME_DIR/displays"
}
wait_for 20 "kwin_wayland to start" kwin_up || fail "kwin_wayland did not start: $(tail -n 5 "$workdir/kwin.log")"
{ read -r DISPLAY; read -r WAYLAND_DISPLAY; } <"$XDG_RUNTIME_DIR/displays"
export DISPLAY WAYLAND_DISPLAY
[ -n "$DISPLAY" ] && [ -n "$WAYLAND_DISPLAY" ] || fail "KWin named no X display or no Wayland display"

# Started as a desktop starts it: the program takes Wayland, where KWin draws the frames.
mode=wayland help_modal=false system=wayland
title_sent_whole() {
  grep -q "xdg_toplevel@[0-9]*\.set_title(\"$main_title\")" "$workdir/app.err" ||
    fail "the program set no Wayland title '$main_title': $(grep -m 3 set_title "$workdir/app.err")"
}
session env WAYLAND_DEBUG=client "$exe"

mode=xwayland help_modal=true system=x11
title_sent_whole() {
  local window
  window=$(xdotool search --onlyvisible --name "^$main_title\$" | head -n 1)
  [ -n "$window" ] || fail "no X window titled '$main_title'"
  xprop -id "$window" _NET_WM_NAME | grep -qF "= \"$main_title\"" || fail "the X title is not whole: $(xprop -id "$window" _NET_WM_NAME)"
}
# Motif's function bits (MwmUtil.h), which KWin reads close from and
# ignores minimise and maximise in: the program asks for neither on the help.
readonly func_minimize=8 func_maximize=16 func_close=32
help_hints_as_asked() {
  local help functions
  help=$(xdotool search --onlyvisible --name "^$help_title\$" | head -n 1)
  [ -n "$help" ] || fail "no X window titled '$help_title'"
  functions=$(xprop -id "$help" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ' ' | cut -d, -f2)
  [ -n "$functions" ] || fail "the help has no _MOTIF_WM_HINTS"
  ((functions & func_close)) && ! ((functions & (func_minimize | func_maximize))) ||
    fail "the help's Motif functions are $functions, not close without minimise or maximise"
}
session env QT_QPA_PLATFORM=xcb "$exe"
stop_kwin
unset WAYLAND_DISPLAY

# KWin on X11.
mode=x11
: >"$workdir/kwin.log"
xvfb_start "$workdir/xvfb.log" || fail "no X server"
env "$kwin_logging" setpriv --pdeathsig TERM -- kwin_x11 </dev/null >"$workdir/kwin.log" 2>&1 &
kwin_pid=$!
kwin_answers() {
  kill -0 "$kwin_pid" 2>/dev/null || fail "kwin_x11 ended: $(tail -n 5 "$workdir/kwin.log")"
  # KWin takes its bus name before it has made its scripting interface.
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null |
    grep -q loadScript
}
wait_for 20 "kwin_x11 to start" kwin_answers || fail "kwin_x11 did not start: $(tail -n 5 "$workdir/kwin.log")"
session "$exe"
