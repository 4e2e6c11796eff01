#!/usr/bin/env bash
# The real program on a real X server whose keyboard map is changed as a user
# changes it with xmodmap: Return, F1 and Escape moved onto keys that give
# characters on a US keyboard still look up, show the help and close it, and
# end the program. Names pasted from the X clipboard (Ctrl+V, Shift+Insert)
# and from the selection (middle click) with their line break keep their
# first line, in place of the field's selection of any shape, and look up.
set -euo pipefail
exe=$1
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "keys session: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session
owner_pid=
end_keys_session() {
  [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null || true
  end_session
}
trap end_keys_session EXIT

# The keys that take the place of Return, F1 and Escape: the grave accent,
# the backslash and the slash of a US keyboard (X key codes). None of them is
# in the names typed here.
return_key=49
f1_key=51
escape_key=61

start_xvfb :58 "$workdir/xvfb.log"
xmodmap -e "keycode $return_key = Return" -e "keycode $f1_key = F1" -e "keycode $escape_key = Escape" ||
  fail "xmodmap could not remap the keys"
QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"

# Field $1 emptied; $2 (a key code) pressed there waits until field $3 reads $4.
press_and_expect() {
  xdotool key "$2"
  field_reads "$3" "$4" || fail "$1: field $3 reads '$got', expected '$4'"
}
clear_field() {
  click_field "$1"
  xdotool key ctrl+a BackSpace
}

clear_field edit1
xdotool type --delay 10 trio.veskari.test
press_and_expect "Return moved onto key $return_key" "$return_key" edit2 127.0.2.1

# xclip serves the selection for as long as it owns it; it is ended by its PID.
# $1: clipboard or primary; $2: the text.
own_selection() {
  printf '%s' "$2" | xclip -selection "$1" -quiet >/dev/null 2>&1 &
  owner_pid=$!
  wait_for 5 "xclip to own the $1 selection" selection_is "$1" "${2%$'\n'}" || fail "xclip did not take the $1 selection"
}
selection_is() { [ "$(xclip -o -selection "$1" 2>/dev/null || true)" = "$2" ]; }
selection_owned() { xclip -o -selection "$1" >/dev/null 2>&1; }
drop_selection() {
  kill "$owner_pid" 2>/dev/null || true
  wait "$owner_pid" 2>/dev/null || true
  owner_pid=
}

clear_field edit1
own_selection clipboard $'alias.veskari.test\n'
xdotool key ctrl+v
press_and_expect "name pasted with its line break" "$return_key" edit2 127.0.4.1
drop_selection
# What the field holds, to the byte: no line break after the name.
# The clipboard has no owner since xclip went; the copy makes the program its owner.
click_field edit1
xdotool key ctrl+a ctrl+c
wait_for 5 "the program to own the clipboard" selection_owned clipboard || fail "the field's text was not copied"
xclip -o -selection clipboard | cmp -s - <(printf 'alias.veskari.test') ||
  fail "the pasted name was kept with more than its first line: $(xclip -o -selection clipboard | od -c | head -n 2)"

# Pastes over selections of several shapes: the field then holds its text
# with the selection replaced by the clipboard's first line, to the byte,
# whatever the old text and the pasted lines share.
# $1: what the case is; $2: the keys that make the selection in edit1 after
# $3 is typed there; $4: the paste key; $5: the clipboard; $6: the text expected.
paste_over() {
  clear_field edit1
  xdotool type --delay 10 "$3"
  # shellcheck disable=SC2086  # one key per word
  [ -n "$2" ] && xdotool key $2
  own_selection clipboard "$5"
  xdotool key "$4"
  drop_selection
  field_reads edit1 "$6" || fail "$1: edit1 reads '$got', expected '$6'"
}
# Shift+Tab from edit2 selects the whole of edit1, as the keyboard's focus does.
tab_into_edit1() {
  click_field edit2
  xdotool key shift+Tab
}
clear_field edit1
xdotool type --delay 10 old.example.com
tab_into_edit1
own_selection clipboard $'host1.example.com\nhost2.example.com'
xdotool key ctrl+v
drop_selection
field_reads edit1 host1.example.com || fail "Tab then Ctrl+V over old.example.com: edit1 reads '$got'"
clear_field edit1
xdotool type --delay 10 example.test
tab_into_edit1
own_selection clipboard $'a.test\r\nb.test'
xdotool key shift+Insert
drop_selection
field_reads edit1 a.test || fail "Tab then Shift+Insert over example.test: edit1 reads '$got'"
paste_over "the last label selected" "End shift+Left shift+Left shift+Left shift+Left" ab.example.test ctrl+v \
  $'a.test\nb.test' ab.example.a.test
paste_over "the caret in the middle" "Home Right Right" abcd shift+Insert $'X\rY' abXcd
paste_over "the whole text selected by Ctrl+A" "ctrl+a" ab ctrl+v $'a\nb' a
paste_over "an empty first line over the selection" "ctrl+a" kept ctrl+v $'\nname' ''

# The field's own selection would take the primary one: emptied first.
clear_field edit2
own_selection primary $'127.0.3.25\r\nsecond line\n'
xdotool click 2
press_and_expect "address put in by a middle click" "$return_key" edit1 mail.example.test
drop_selection

# F1 and Escape on their new keys: the help shows and closes, the program stays.
caption='^К Вашему сведению :$'
click_field edit1
xdotool key "$f1_key"
timeout 10 xdotool search --sync --onlyvisible --name "$caption" >/dev/null ||
  fail "F1 moved onto key $f1_key showed no help"
xdotool key "$escape_key"
wait_for 5 "the help to close" window_gone "$caption" || fail "Escape moved onto key $escape_key left the help open"
kill -0 "$app_pid" 2>/dev/null || fail "the Escape that closed the help also ended the program"

click_field edit1
xdotool key "$escape_key"
wait_for 10 "the program to end" process_gone "$app_pid" || fail "Escape moved onto key $escape_key did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status"
echo "keys session: Return, F1 and Escape on other keys acted as themselves; pasted names kept their first line"
