# shellcheck shell=bash
# Shared steps of the sessions that drive the real program on a real X server.
# Sourced; the caller defines fail() and the variable window once it is known.
# A caller may set before use: client_x and client_y, where the client area
# starts in the X window (0 0: the window is the client area); select_keys,
# the keys that select a field's whole text; window_wait, the seconds to wait
# for a window; help_owned, "yes" where the help must be transient for the
# lookup window (WM_TRANSIENT_FOR).
# shellcheck source=../../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../../scripts/lib/prelude.sh"
# shellcheck source=../../scripts/xvfb
. "$root/scripts/xvfb"
client_x=${client_x:-0}
client_y=${client_y:-0}
select_keys=${select_keys:-ctrl+a}
window_wait=${window_wait:-30}

# A session's start: its work directory, and the trap that ends the program
# (app_pid) and the X server (xvfb_pid) it started and removes the directory.
begin_session() {
  # The program would take a Wayland session of the developer's before the X server.
  unset WAYLAND_DISPLAY WAYLAND_SOCKET
  workdir=$(mktemp -d)
  xvfb_pid=
  app_pid=
  trap end_session EXIT
}
end_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  xvfb_stop
  rm -rf "$workdir"
}

# Starts Xvfb on display $1, logging into $2; sets xvfb_pid and DISPLAY
# (scripts/xvfb).
start_xvfb() {
  xvfb_start "$2" "$1" || fail "no X server on $1"
}

# The window named $1, once it is shown; sets window.
wait_for_window() {
  window=$(timeout "$window_wait" xdotool search --sync --onlyvisible --name "$1" | head -n 1) || return 1
}

# Clicks a control of the lookup window at its centre, given in client coordinates.
click_field() {
  local x y
  case $1 in
    edit1) x=182 y=26 ;;
    edit2) x=182 y=51 ;;
    button1) x=66 y=25 ;;
    button2) x=65 y=53 ;;
  esac
  xdotool mousemove --window "$window" $((client_x + x)) $((client_y + y)) click 1
}

# A field's text, read back through the clipboard; the copy may not have
# reached the clipboard yet, so only a reading that is awaited tells.
field_text() {
  click_field "$1"
  # shellcheck disable=SC2086  # one key per word
  xdotool key --clearmodifiers $select_keys ctrl+c
  xclip -o -selection clipboard 2>/dev/null || true
}

# Types $2 into field $1, releases Enter (or with $5, clicks that button), and
# waits until field $3 reads $4.
lookup() {
  click_field "$1"
  # shellcheck disable=SC2086  # one key per word
  xdotool key $select_keys BackSpace
  xdotool type --delay 10 "$2"
  if [ -n "${5:-}" ]; then click_field "$5"; else xdotool key Return; fi
  field_reads "$3" "$4" || fail "lookup of '$2' gave '$got', expected '$4'"
}

# As lookup, with $2 pasted through the clipboard: xdotool types a character
# outside the keyboard map by remapping a key for it, which Wine does not
# always see in time.
lookup_pasted() {
  click_field "$1"
  # shellcheck disable=SC2086  # one key per word
  xdotool key $select_keys BackSpace
  printf %s "$2" | xclip -i -selection clipboard
  xdotool key --clearmodifiers ctrl+v
  xdotool key Return
  field_reads "$3" "$4" || fail "lookup of pasted '$2' gave '$got', expected '$4'"
}

# Waits until field $1 reads $2; a slow machine may answer after the first
# read-back. Sets got to the last text read.
field_reads() {
  got=
  wait_for 10 "field $1 to read '$2'" field_is "$1" "$2"
}
field_is() {
  got=$(field_text "$1")
  [ "$got" = "$2" ]
}
# Neither the window named $1 nor the process $2 there any more.
window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null; }

# F1 shows the help; the Esc that closes it must leave the program running ($1).
help_and_close() {
  local caption='^К Вашему сведению :$'
  click_field edit1
  xdotool key F1
  local help
  help=$(timeout 10 xdotool search --sync --onlyvisible --name "$caption" | head -n 1) ||
    fail "F1 showed no dialog titled 'К Вашему сведению :'"
  if [ "${help_owned:-}" = yes ]; then
    local owner
    owner=$(xprop -id "$help" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [ "$((owner))" = "$((window))" ] || fail "the help is transient for '${owner:-no window}', not the lookup window $window"
  fi
  xdotool key Escape
  wait_for 5 "the help to close" window_gone "$caption" || fail "Esc did not close the help dialog $help"
  # A lookup after it: the program takes X events in order, so once it
  # answers, the Esc's release has been handled too.
  if ! (lookup edit1 localhost edit2 127.0.0.1); then
    kill -0 "$1" 2>/dev/null || fail "the Esc that closed the help also ended the program"
    fail "no lookup answered after the help"
  fi
  kill -0 "$1" 2>/dev/null || fail "the Esc that closed the help also ended the program"
}

# Esc in the lookup window must end the program ($1) soon.
quit_with_esc() {
  click_field edit1
  xdotool key Escape
  wait_for 10 "the program to end" process_gone "$1" || fail "Esc did not end the program"
}
