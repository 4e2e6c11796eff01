#!/usr/bin/env bash
# The Windows program's windows at a screen resolution other than the 96
# pixels per inch its layout was made at: high_dpi_tests.exe run under Wine in
# a prefix of its own set to PPI (the LogPixels that Wine gives for
# LOGPIXELSY and by which it scales its own metrics and fonts), on an Xvfb of
# its own.
# usage: high_dpi.sh HIGH_DPI_TESTS WINE_RUN PREFIX PPI
set -euo pipefail
tests=$1
wine_run=$2
prefix=$3
ppi=$4
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "high dpi: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: the X server needs its private socket directory"
# shellcheck source=../../scripts/xvfb
. "$here/../../scripts/xvfb"
workdir=$(mktemp -d)
trap 'WINEPREFIX=$prefix wineserver -k </dev/null >/dev/null 2>&1 || true; xvfb_stop; rm -rf -- "$workdir"' EXIT
xvfb_start "$workdir/xvfb.log" || fail "no X server"

rm -rf -- "$prefix"
"$wine_run" --prefix "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f \
  >"$workdir/reg.log" 2>&1 || fail "cannot set the prefix to $ppi pixels per inch: $(cat "$workdir/reg.log")"
VESKARI_EXPECTED_PPI=$ppi "$wine_run" --prefix "$prefix" "$tests"
