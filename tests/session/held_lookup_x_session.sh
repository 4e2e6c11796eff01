#!/usr/bin/env bash
# The real program on a real X server while the DNS server holds a lookup
# (the sandbox's dnsmasq passes the queries for held.veskari.test on to
# 127.0.0.1:5399, where held_dns.py holds the first until told):
# - Esc, with the focus on the button that started the lookup, ends the
#   program within a second of the lookup's end, with no window manager and
#   under metacity; so does metacity's Alt+F4.
# - Enter held down for 1.5 s in the field during the lookup gives exactly one
#   lookup more, and an Esc after it ends the program as soon.
# - The X server lost during the lookup ends the program within a second,
#   with its one line.
# usage: held_lookup_x_session.sh EXE
set -euo pipefail
exe=$(readlink -f -- "$1")
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "held lookup session: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run inside scripts/sandbox"
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session
holder_pid= wm_pid=
end_held_session() {
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  end_session
}
trap end_held_session EXIT
readonly main_title='^Veskari  in  the Net$'
# Each case looks up a name of its own, which no cache of dnsmasq answers.
cases=0
queries() { grep -c "query\[A\] ${name//./\\.} " "$VESKARI_DNSMASQ_LOG" || true; }
now_ms() { echo $((${EPOCHREALTIME//[!0-9]/} / 1000)); }

# A holding server of its own for each case: it holds only the first query.
start_holder() {
  [ -n "$holder_pid" ] && { kill "$holder_pid" 2>/dev/null || true; wait "$holder_pid" 2>/dev/null || true; }
  rm -f "$workdir/dns_ready" "$workdir/dns_held"
  python3 "$here/held_dns.py" 5399 "$workdir/dns_ready" "$workdir/dns_held" &
  holder_pid=$!
  wait_for 10 "the holding DNS server" test -e "$workdir/dns_ready" || fail "the holding DNS server did not start"
}

active_is_lookup() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ]; }

# Starts the program and a lookup of a name under held.veskari.test that the server holds,
# from the field (Enter) or from the focused "Get Host by Name" button.
start_held_lookup() {
  start_holder
  RES_OPTIONS='timeout:9 attempts:1' QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$main_title" || fail "$case: no window: $(cat "$workdir/app.log")"
  [ -z "$wm_pid" ] || wait_for 5 "the lookup window to be active" active_is_lookup || fail "$case: the window is not active"
  cases=$((cases + 1))
  name=case$cases.held.veskari.test
  click_field edit1
  xdotool type --delay 10 "$name"

  # Back from the first field to the first button.
  [ "$1" = button ] && xdotool key shift+Tab shift+Tab
  xdotool key Return
  wait_for 10 "the held query" test -e "$workdir/dns_held" || fail "$case: Enter sent no query on to the holding server"
}

# The program ends within a second of the held query's answer.
answer_and_expect_the_end() {
  sleep 0.3
  kill -0 "$app_pid" 2>/dev/null || fail "$case: the program ended during the lookup"
  local answered
  answered=$(now_ms)
  kill -USR1 "$holder_pid"
  wait_for 5 "the program to end" process_gone "$app_pid" || fail "$case: the program still runs 5 s after the lookup's end"
  local took=$(($(now_ms) - answered))
  ((took <= 1000)) || fail "$case: the program ended ${took} ms after the lookup's end"
  wait "$app_pid" || fail "$case: the program ended with status $?"
  app_pid=
  echo "held lookup session: $case: ended ${took} ms after the lookup's end"
}

start_xvfb :58 "$workdir/xvfb.log"
for wm in none metacity; do
  if [ "$wm" = metacity ]; then
    metacity --replace --sm-disable >"$workdir/wm.log" 2>&1 &
    wm_pid=$!
    wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 5 "metacity to name itself" wm_named || fail "metacity did not start: $(cat "$workdir/wm.log")"
  fi
  case="esc on the focused button ($wm)"
  start_held_lookup button
  xdotool key Escape
  answer_and_expect_the_end
done
case="alt+f4 of the window manager (metacity)"
start_held_lookup button
xdotool key alt+F4
answer_and_expect_the_end
kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true; wm_pid=

case="held enter in the field"
start_held_lookup field
before=$(queries)
xdotool keydown Return
sleep 1.5
xdotool keyup Return
xdotool key Escape
sleep 0.3
kill -USR1 "$holder_pid"
wait_for 5 "the program to end" process_gone "$app_pid" || fail "$case: the Esc after the held Enter did not end the program"
app_pid=
after=$(queries)
[ "$((after - before))" -eq 1 ] || fail "$case: $((after - before)) lookups more, expected exactly one"
echo "held lookup session: $case: one lookup more, then the Esc ended the program"

case="the X server lost"
start_held_lookup field
lost=$(now_ms)
kill "$xvfb_pid"
wait_for 5 "the program to end" process_gone "$app_pid" || fail "$case: the program still runs 5 s after the X server went"
took=$(($(now_ms) - lost))
status=0
wait "$app_pid" || status=$?
app_pid=
((took <= 1000)) || fail "$case: the program ended ${took} ms after the X server went"
[ "$status" -eq 1 ] || fail "$case: status $status, expected 1"
[ "$(wc -l <"$workdir/app.log")" -eq 1 ] || fail "$case: not one line: $(cat "$workdir/app.log")"
grep -q '^veskari: lost display ":58": the X server closed the connection$' "$workdir/app.log" ||
  fail "$case: the line was: $(cat "$workdir/app.log")"
echo "held lookup session: $case: ended ${took} ms after, with: $(cat "$workdir/app.log")"
