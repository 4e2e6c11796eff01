#!/usr/bin/env bash
# The real program under a real window manager (metacity), where the focus
# moves to a new window only once the window manager has seen it map: F1 and
# Esc typed 10 ms apart, 20 times over. Each time the help must show, the Esc
# must close it and the program must still run, however late the window
# manager gives the help the focus.
set -euo pipefail
exe=$1
runs=${2:-20}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "help session: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
begin_session
wm_pid=
watch_pid=
end_wm_session() {
  [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  app_pid=
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  end_session
}
trap end_wm_session EXIT

start_xvfb :59 "$workdir/xvfb.log"
metacity --replace --sm-disable >"$workdir/wm.log" 2>&1 &
wm_pid=$!
# The window manager is up once it names itself on the root window.
wm_named() {
  kill -0 "$wm_pid" 2>/dev/null || fail "metacity ended: $(cat "$workdir/wm.log")"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_for 5 "metacity to name itself" wm_named || fail "metacity did not start"

QT_QPA_PLATFORM=xcb "$exe" >"$workdir/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"

# Every window the program makes and destroys, as the X server reports it:
# the help's window is made when it shows, mapped or not (the Esc may close
# it before the window manager maps it), and destroyed when it goes.
stdbuf -oL xev -root -event substructure -event property >"$workdir/xev.log" 2>&1 &
watch_pid=$!
made() { grep -c '^CreateNotify' "$workdir/xev.log" || true; }
destroyed() { grep -c '^DestroyNotify' "$workdir/xev.log" || true; }
# xev listens once it reports a change of the root window's properties.
xev_listens() {
  xprop -root -f VESKARI_PROBE 8s -set VESKARI_PROBE ready
  grep -q '^PropertyNotify' "$workdir/xev.log"
}
wait_for 5 "xev to report a change" xev_listens || fail "xev did not start: $(cat "$workdir/xev.log")"

active_is_lookup() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ]; }
caption='^К Вашему сведению :$'
click_field edit1
for run in $(seq "$runs"); do
  wait_for 2 "the lookup window to be active" active_is_lookup || fail "run $run: the lookup window is not the active one"
  before_made=$(made) before_destroyed=$(destroyed)
  xdotool key --delay 10 F1 Escape
  # The help's window comes and goes, and the lookup window has the focus again.
  help_came_and_went() {
    kill -0 "$app_pid" 2>/dev/null || fail "run $run: the Esc ended the program"
    [ "$(made)" -gt "$before_made" ] && [ "$(destroyed)" -gt "$before_destroyed" ] && active_is_lookup
  }
  wait_for 3 "the help to come and go" help_came_and_went || true
  kill -0 "$app_pid" 2>/dev/null || fail "run $run: the Esc ended the program"
  [ "$(made)" -gt "$before_made" ] || fail "run $run: F1 showed no help"
  xdotool search --onlyvisible --name "$caption" >/dev/null && fail "run $run: the Esc left the help open"
  [ "$(destroyed)" -gt "$before_destroyed" ] || fail "run $run: the help did not close"
done

# The program goes on working after them: a lookup, then Esc ends it.
lookup edit1 trio.veskari.test edit2 127.0.2.1
quit_with_esc "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status"
echo "help session: under metacity F1 and Esc 10 ms apart showed and closed the help $runs times of $runs; the program ran on"
