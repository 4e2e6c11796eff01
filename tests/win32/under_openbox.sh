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
# shellcheck source=openbox_for_wine.sh
. "$here/openbox_for_wine.sh"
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

openbox_for_wine "$wine_run" "$prefix" "$workdir"
"$wine_run" --prefix "$prefix" "$tests" "$@"
