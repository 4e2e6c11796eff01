#!/usr/bin/env bash
# The real program under strace through a whole session on a real X server:
# start, lookups read back through the clipboard, F1 and Esc to close the
# help, Esc to quit. Fails if its process tree wrote to the file system or
# reached a peer outside what strace_check.awk allows (fontconfig's caches,
# the XDG runtime directory; the X server and the resolver's server).
# Run inside scripts/sandbox, which gives the resolver and a private X socket
# directory.
#
# usage: strace_session.sh EXE [desktop]
# desktop: the session of a desktop that sets SESSION_MANAGER, here to a
# socket that takes the connection and never answers, with no session bus
# address, no XDG_RUNTIME_DIR and a dbus-launch first in PATH that records
# being run. The program must start as usual, reach neither and start nothing.
set -euo pipefail
exe=$(readlink -f -- "$1")
mode=${2:-plain}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
display=:58
xsocket=/tmp/.X11-unix/X${display#:}
workdir=$(mktemp -d)
xvfb_pid=
strace_pid=
app_pid=
manager_pid=
cleanup() {
  for pid in "$app_pid" "$strace_pid" "$manager_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$workdir"
}
trap cleanup EXIT
fail() { echo "strace session: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the session needs the test DNS server"
command -v strace >/dev/null || fail "strace not found (Debian package strace)"

start_xvfb "$display" "$workdir/xvfb.log"

# A fresh home, runtime directory and working directory, so that anything
# written shows in the trace and in these directories, not in the tester's.
mkdir -p "$workdir/home" "$workdir/cwd" "$workdir/tmp"
mkdir -m 0700 "$workdir/runtime"
manager_socket=$workdir/session-manager
launched=$workdir/dbus-launch-ran
if [ "$mode" = desktop ]; then
  command -v socat >/dev/null || fail "socat not found (Debian package socat)"
  # Takes one connection and only ever reads from it.
  socat -u UNIX-LISTEN:"$manager_socket" OPEN:/dev/null,wronly &
  manager_pid=$!
  wait_for 5 "the session manager's socket" test -S "$manager_socket" || fail "the silent session manager did not start"
  mkdir "$workdir/bin"
  printf '#!/bin/sh\necho "$0 $*" >>"%s"\nexit 1\n' "$launched" >"$workdir/bin/dbus-launch"
  chmod +x "$workdir/bin/dbus-launch"
fi
log=$workdir/strace.log
(
  cd "$workdir/cwd"
  unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
  export HOME=$workdir/home XDG_RUNTIME_DIR=$workdir/runtime QT_QPA_PLATFORM=xcb TMPDIR=$workdir/tmp
  if [ "$mode" = desktop ]; then
    unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
    export SESSION_MANAGER=local/veskari-test:$manager_socket,unix/veskari-test:$manager_socket
    export PATH=$workdir/bin:$PATH
  fi
  # LeakSanitizer cannot stop the world under a tracer; the other session
  # test checks leaks at exit.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  exec strace -f -qq -yy -e trace=%file,%network -e signal=none -o "$log" -- "$exe" >"$workdir/app.log" 2>&1
) &
strace_pid=$!
wait_for 5 "strace's first line" test -s "$log" || true
app_pid=$(awk 'NR == 1 { print $1 }' "$log" 2>/dev/null || true)
[ -n "$app_pid" ] || fail "strace did not start the program: $(cat "$workdir/app.log")"

wait_for_window '^Veskari  in  the Net$' || fail "window did not appear: $(cat "$workdir/app.log")"
[ -e "$launched" ] && fail "the program ran dbus-launch: $(cat "$launched")"

# input field, text typed, field read back, expected text
lookups=(
  "edit1|trio.veskari.test|edit2|127.0.2.1"
  "edit1|localhost|edit2|127.0.0.1"
  "edit1|user@example.test|edit2|127.0.3.25"
  "edit2|127.0.3.25|edit1|mail.example.test"
)
for row in "${lookups[@]}"; do
  IFS='|' read -r field input result expected <<<"$row"
  lookup "$field" "$input" "$result" "$expected"
done
help_and_close "$app_pid"
quit_with_esc "$app_pid"
app_pid=
status=0
wait "$strace_pid" || status=$?
strace_pid=
[ "$status" -eq 0 ] || fail "program ended with status $status: $(cat "$workdir/app.log")"

# The trace must have seen the session's own traffic, or it proves nothing.
grep -q "sun_path=@\?\"$xsocket\"" "$log" || fail "the trace shows no connection to the X server"
grep -q 'sin_port=htons(53), sin_addr=inet_addr("127.0.0.1")' "$log" ||
  fail "the trace shows no connection to the resolver's server"

status=0
# The settings file's name: the extension replaced by ".INI", or ".INI" appended.
base=${exe##*/}
if [[ $base == *.* ]]; then ininame=${exe%.*}.INI; else ininame=$exe.INI; fi
runtime=$workdir/runtime
[ "$mode" = desktop ] && runtime=
awk -v exe="$exe" -v ininame="$ininame" -v home="$workdir/home" -v runtime="$runtime" -v cwd="$workdir/cwd" \
  -v xsocket="$xsocket" -f "$here/strace_check.awk" "$log" || status=$?
# Whatever the trace says, nothing may have been left behind outside the caches.
left=$(cd "$workdir" && find home cwd tmp -mindepth 1 -not -path 'home/.cache' -not -path 'home/.cache/fontconfig*')
[ -z "$left" ] || { echo "strace session: left behind: $left" >&2; status=1; }
[ -e "$launched" ] && { echo "strace session: the program ran dbus-launch: $(cat "$launched")" >&2; status=1; }
[ "$status" -eq 0 ] || fail "the program wrote files, reached peers or started programs it must not (above)"
if [ "$mode" = desktop ]; then
  echo "strace session: desktop session traced; no session manager, no bus started, no runtime directory made"
else
  echo "strace session: lookups, F1, Esc and Esc traced; nothing written, nothing sent but to the X server and the resolver"
fi
