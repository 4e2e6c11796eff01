#!/usr/bin/env bash
# A Windows test program run under a real window manager (openbox) on an Xvfb
# of its own, in a Wine prefix of its own that lets the window manager manage
# Wine's windows (scripts/wine-run makes its prefixes unmanaged). Arguments
# after PREFIX go to the test program (a --gtest_filter, say).
# usage: under_openbox.sh TESTS WINE_RUN PREFIX [ARGS...]
set -euo pipefail
tests=$1
wine_run=$2
prefix=$3
shift 3
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "under openbox: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the X server needs its private socket directory"
command -v openbox >/dev/null || fail "openbox not found (Debian package openbox)"
# shellcheck source=../../scripts/lib/prelude.sh
. "$here/../../scripts/lib/prelude.sh"
# shellcheck source=../../scripts/xvfb
. "$here/../../scripts/xvfb"
workdir=$(mktemp -d)
wm_pid=
stop_all() {
  WINEPREFIX=$prefix wineserver -k </dev/null >/dev/null 2>&1 || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  xvfb_stop
  rm -rf -- "$workdir"
}
trap stop_all EXIT
xvfb_start "$workdir/xvfb.log" || fail "no X server"

rm -rf -- "$prefix"
"$wine_run" --prefix "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d Y /f \
  >"$workdir/reg.log" 2>&1 || fail "cannot let the window manager manage Wine's windows: $(cat "$workdir/reg.log")"
openbox --sm-disable >"$workdir/wm.log" 2>&1 &
wm_pid=$!
# The window manager is up once it names itself on the root window.
wm_named() {
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended: $(cat "$workdir/wm.log")"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_for 5 "openbox to name itself" wm_named || fail "openbox did not start"
"$wine_run" --prefix "$prefix" "$tests" "$@"
