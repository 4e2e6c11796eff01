#!/usr/bin/env bash
# Launch until first painted under Wine: veskari.exe against bench/win32's
# bare Win32 window with the same four controls, alternating, under one warm
# Wine server on a private Xvfb. Run inside scripts/sandbox (bench/run_all.sh
# calls it there). Prints a table row, then "wine_launch_vs_win32_probe value target".
#
# usage: bench/wine_launch.sh MAP_WAIT WIN32_BUILD_DIR
# Environment: VESKARI_BENCH_RUNS, launches of each program (default 31).
set -euo pipefail
map_wait=${1:?usage: wine_launch.sh MAP_WAIT WIN32_BUILD_DIR}
build=${2:?usage: wine_launch.sh MAP_WAIT WIN32_BUILD_DIR}
# shellcheck source=../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../scripts/lib/prelude.sh"
runs=${VESKARI_BENCH_RUNS:-31}
warmups=3
fail() { echo "wine bench: $*" >&2; exit 1; }
for exe in veskari.exe win32_probe.exe; do [[ -f $build/$exe ]] || fail "$build/$exe is missing; build first"; done

work=$(mktemp -d)
# shellcheck source=../scripts/xvfb
. "$root/scripts/xvfb"
export WINEPREFIX=$build/wine-prefix-bench WINEARCH=win32 WINEDEBUG=-all
cleanup() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  xvfb_stop
  rm -rf -- "$work"
}
trap cleanup EXIT

median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

xvfb_start "$work/xvfb.log" || fail "no X server for the launches"

# The prefix as the tests make it (scripts/wine-run), once; then a server that
# stays up between the launches, its output in a file, never in a pipe.
"$root/scripts/wine-run" --prefix "$WINEPREFIX" "$build/win32_probe.exe" >"$work/prefix.log" 2>&1 &
prefix_pid=$!
prefix_made() { [[ -e $WINEPREFIX/.veskari-ready ]] || ! kill -0 "$prefix_pid" 2>/dev/null; }
wait_for 60 "the Wine prefix" prefix_made || true
[[ -e $WINEPREFIX/.veskari-ready ]] || fail "the Wine prefix was not made: $(cat "$work/prefix.log")"
kill "$prefix_pid" 2>/dev/null || true
wineserver -k </dev/null >/dev/null 2>&1 || true
wait "$prefix_pid" 2>/dev/null || true
wineserver -p </dev/null >"$work/wineserver.log" 2>&1

launch() {  # launch TAG TITLE EXE: appends to $work/TAG.paint
  local tag=$1 title=$2 exe=$3
  # map_wait's own output goes to a file: Wine's helpers may outlive the program.
  (cd "$work" && "$map_wait" --name "$title" --settle 100 --timeout 30 -- wine "$exe") \
    </dev/null >"$work/launch.out" 2>"$work/launch.err" || fail "$tag did not paint its window: $(cat "$work/launch.err")"
  local paint
  read -r _ paint _ <"$work/launch.out"
  echo "$paint" >>"$work/$tag.paint"
}

echo "wine bench: launching veskari.exe and the Win32 probe, $runs runs each, alternating" >&2
for ((i = 0; i < warmups; ++i)); do
  launch warm 'Veskari  in  the Net' "$build/veskari.exe"
  launch warm 'Win32 probe' "$build/win32_probe.exe"
done
for ((i = 0; i < runs; ++i)); do
  if ((i % 2)); then
    launch probe 'Win32 probe' "$build/win32_probe.exe"
    launch veskari 'Veskari  in  the Net' "$build/veskari.exe"
  else
    launch veskari 'Veskari  in  the Net' "$build/veskari.exe"
    launch probe 'Win32 probe' "$build/win32_probe.exe"
  fi
done
veskari_ms=$(median "$work/veskari.paint")
probe_ms=$(median "$work/probe.paint")
ratio=$(awk -v a="$veskari_ms" -v b="$probe_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }')
printf '%-34s %12.1f %12.1f %8s %8s\n' "Wine launch to first paint, ms" "$veskari_ms" "$probe_ms" "$ratio" 1.15
echo "wine_launch_vs_win32_probe $ratio 1.15"
