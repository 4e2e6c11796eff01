#!/usr/bin/env bash
# The start-up snapshot under Wine: bench/win32's snapshot_bench.exe times
# veskari.exe's snapshot (THome) in a directory of 100,000 entries against one
# bare FindFirstFileW/FindNextFileW pass over it, both in one process under a
# warm Wine server. Run inside scripts/sandbox (bench/run_all.sh calls it
# there). Prints a line of medians, then "wine_snapshot_vs_listing value target".
#
# usage: bench/wine_snapshot.sh SNAPSHOT_BENCH WIN32_BUILD_DIR
#   SNAPSHOT_BENCH: the Linux build's bench/snapshot_bench, which fills the
#   directory with the same mix of entries as for the Linux figures.
# Environment: VESKARI_BENCH_WINE_SNAPSHOT_RUNS, timed runs (default 9; each
# takes about 4 s here).
set -euo pipefail
populate=${1:?usage: wine_snapshot.sh SNAPSHOT_BENCH WIN32_BUILD_DIR}
build=$(cd -- "${2:?usage: wine_snapshot.sh SNAPSHOT_BENCH WIN32_BUILD_DIR}" && pwd -P)
# shellcheck source=../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../scripts/lib/prelude.sh"
runs=${VESKARI_BENCH_WINE_SNAPSHOT_RUNS:-9}
entries=100000
fail() { echo "wine snapshot bench: $*" >&2; exit 1; }
[[ -f $build/snapshot_bench.exe ]] || fail "$build/snapshot_bench.exe is missing; build first"

work=$(mktemp -d)
# The prefix the launch benchmark uses; made as the tests make it if it is not there.
export WINEPREFIX=$build/wine-prefix-bench WINEARCH=win32 WINEDEBUG=-all
# A console program: no display wanted, and none the launches left behind.
unset DISPLAY
cleanup() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf -- "$work"
}
on_exit cleanup

"$populate" --populate "$work/entries" "$entries" || fail "cannot fill $work/entries"
mkdir "$work/small"
# Wine's drive Z: is the root of the Linux file system.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Makes the prefix if need be; then a server that stays up, warmed by a small
# run. Wine's output goes to files, never to a pipe.
"$root/scripts/wine-run" --prefix "$WINEPREFIX" "$build/snapshot_bench.exe" "$(windows_path "$work/small")" 0 5 \
  >"$work/prefix.out" 2>"$work/prefix.err" || fail "the first run failed: $(cat "$work/prefix.out" "$work/prefix.err")"
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -p </dev/null >"$work/wineserver.log" 2>&1 || fail "no Wine server: $(cat "$work/wineserver.log")"
wine "$build/snapshot_bench.exe" "$(windows_path "$work/small")" 0 5 </dev/null >"$work/warm.out" 2>"$work/warm.err" ||
  fail "the warm-up run failed: $(cat "$work/warm.out" "$work/warm.err")"

echo "wine snapshot bench: the start-up snapshot in $entries entries against one bare pass, $runs runs" >&2
wine "$build/snapshot_bench.exe" "$(windows_path "$work/entries")" "$entries" "$runs" \
  </dev/null >"$work/snapshot.out" 2>"$work/snapshot.err" ||
  fail "snapshot_bench.exe failed: $(cat "$work/snapshot.out" "$work/snapshot.err")"
grep -E '^(Wine, |wine_snapshot_vs_listing )' "$work/snapshot.out" ||
  fail "no figure from snapshot_bench.exe: $(cat "$work/snapshot.out" "$work/snapshot.err")"
