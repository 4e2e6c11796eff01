#!/usr/bin/env bash
# Runs every benchmark inside scripts/sandbox (scripts/bench calls it there),
# prints a table and then one line per figure: "name value target". Exits
# non-zero when a figure misses its target or could not be measured.
#
# usage: bench/run_all.sh BUILD_DIR [WIN32_BUILD_DIR]
#   With WIN32_BUILD_DIR (veskari.exe, win32_probe.exe and snapshot_bench.exe),
#   also the launch and the start-up snapshot under Wine.
# Environment: VESKARI_BENCH_RUNS, launches of each program (default 31);
#   VESKARI_BENCH_BEFORE, a build directory of an earlier version, whose
#   lookups on X run in turn with these and show beside them (not checked);
#   VESKARI_BENCH_LOOKUPS_ONLY=1, the lookups on X and their figures alone.
set -euo pipefail

build=${1:?usage: run_all.sh BUILD_DIR}
# shellcheck source=../scripts/lib/prelude.sh
. "$(dirname -- "${BASH_SOURCE[0]}")/../scripts/lib/prelude.sh"
runs=${VESKARI_BENCH_RUNS:-31}
warmups=2
settle_ms=300
veskari_title='Veskari  in  the Net'
probe_title='Qt probe'

fail() { echo "bench: $*" >&2; exit 1; }
[[ -n ${VESKARI_SANDBOX:-} ]] || fail "run inside scripts/sandbox (scripts/bench does)"
((runs >= 15)) || fail "VESKARI_BENCH_RUNS must be at least 15"
for exe in app/veskari bench/qt_probe bench/map_wait bench/resolver_bench bench/hourglass_floor; do
  [[ -x $build/$exe ]] || fail "$build/$exe is missing; build first"
done

before=${VESKARI_BENCH_BEFORE:-}
if [[ -n $before ]]; then
  for exe in bench/resolver_bench bench/hourglass_floor; do
    [[ -x $before/$exe ]] || fail "$before/$exe is missing; build the earlier version first"
  done
fi
lookups_only=${VESKARI_BENCH_LOOKUPS_ONLY:-}

work=$(mktemp -d)
# shellcheck source=../scripts/xvfb
. "$root/scripts/xvfb"
# The load's busy processes, each ended by its own PID.
load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}
# Every processor busy but two: one for the window's thread, one for the
# worker or the X server; the load is niced as little as the lookups.
start_load() {
  local i
  for ((i = 0; i < $(nproc) - 2; ++i)); do
    (while :; do :; done) &
    load_pids+=($!)
  done
}
cleanup() {
  stop_load
  xvfb_stop
  rm -rf -- "$work"
}
on_exit cleanup

median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'; }

# --- Launch until first painted, and peak memory ------------------------------

# No window manager, and -noreset: a reset after each client would cost every run.
xvfb_start "$work/xvfb.log" || fail "no X server for the launches"
export QT_QPA_PLATFORM=xcb
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Both programs start in the same empty directory, which veskari lists at start-up.
mkdir "$work/cwd"
launch() {  # launch TAG TITLE EXE [ARGS...]: appends to $work/TAG.map and $work/TAG.hwm
  local tag=$1 title=$2 out
  shift 2
  out=$(cd "$work/cwd" && "$build/bench/map_wait" --name "$title" --settle "$settle_ms" -- "$@" 2>"$work/launch.err") ||
    fail "$tag did not paint its window: $(cat "$work/launch.err")"
  # The time to the first paint after the map; the map alone could flatter.
  read -r _ map _ hwm _ <<<"$out"
  echo "$map" >>"$work/$tag.map"
  echo "$hwm" >>"$work/$tag.hwm"
}

if [[ -z $lookups_only ]]; then
echo "bench: launching veskari and the Qt probe (its font and the default one), $runs runs each, in turn" >&2
for ((i = 0; i < warmups; ++i)); do
  launch warm "$veskari_title" "$build/app/veskari"
  launch warm "$probe_title" "$build/bench/qt_probe"
  launch warm "$probe_title" "$build/bench/qt_probe" --default-font
done
for ((i = 0; i < runs; ++i)); do
  # Rotate which goes first, so none always follows another.
  case $((i % 3)) in
    0) order=(veskari probe default) ;;
    1) order=(probe default veskari) ;;
    2) order=(default veskari probe) ;;
  esac
  for tag in "${order[@]}"; do
    case $tag in
      veskari) launch veskari "$veskari_title" "$build/app/veskari" ;;
      probe) launch probe "$probe_title" "$build/bench/qt_probe" ;;
      default) launch default "$probe_title" "$build/bench/qt_probe" --default-font ;;
    esac
  done
done
veskari_map=$(median "$work/veskari.map")
probe_map=$(median "$work/probe.map")
veskari_hwm=$(median "$work/veskari.hwm")
probe_hwm=$(median "$work/probe.hwm")
default_map=$(median "$work/default.map")
launch_ratio=$(ratio "$veskari_map" "$probe_map")
rss_extra=$(awk -v a="$veskari_hwm" -v b="$probe_hwm" 'BEGIN { printf "%.2f", (a - b) / 1024 }')

peer_line=
if command -v gnome-nettool >/dev/null; then
  echo "bench: launching gnome-nettool as a peer, $runs runs" >&2
  for ((i = 0; i < runs; ++i)); do
    out=$(cd "$work/cwd" && "$build/bench/map_wait" --settle "$settle_ms" -- gnome-nettool 2>"$work/launch.err") ||
      fail "gnome-nettool did not map its window: $(cat "$work/launch.err")"
    read -r _ map _ hwm _ <<<"$out"
    echo "$map" >>"$work/peer.map"
    echo "$hwm" >>"$work/peer.hwm"
  done
  peer_map=$(median "$work/peer.map")
  peer_hwm=$(median "$work/peer.hwm")
  peer_line=$(printf '%-34s %12.1f %12.1f %8s %8s' "gnome-nettool launch, ms (peer)" "$peer_map" "$probe_map" \
    "$(ratio "$peer_map" "$probe_map")" "-")
  peer_line+=$'\n'$(printf '%-34s %12.1f %12.1f %8s %8s' "gnome-nettool peak RSS, MB (peer)" \
    "$(awk -v a="$peer_hwm" 'BEGIN { print a / 1024 }')" "$(awk -v a="$probe_hwm" 'BEGIN { print a / 1024 }')" \
    "$(awk -v a="$peer_hwm" -v b="$probe_hwm" 'BEGIN { printf "%+.2f", (a - b) / 1024 }')" "-")
else
  peer_line="gnome-nettool: not installed here, not measured"
fi
fi

# --- Lookups against their floors ---------------------------------------------

# Offscreen against the bare C-library calls, in one process.
if [[ -z $lookups_only ]]; then
echo "bench: lookups on the offscreen platform, $runs repetitions of each, interleaved" >&2
VESKARI_BENCH_PLATFORM=offscreen "$build/bench/resolver_bench" --benchmark_repetitions="$runs" \
  --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  >"$work/resolver-offscreen.log" 2>&1 || fail "resolver_bench (offscreen) failed: $(cat "$work/resolver-offscreen.log")"
fi
# lookup_rows LOG KIND LOOKUP PLATFORM: a table row for each path from LOG's
# "KIND LOOKUP PATH ours reference" lines; sets $worst_ratio, the worse of the two.
lookup_rows() {
  local path ours reference ratio_of_path
  worst_ratio=0
  for path in hosts dns; do
    read -r _ _ _ ours reference < <(grep "^$2 $3 $path " "$1") || fail "no result for $3 $path in $1: $(cat "$1")"
    ratio_of_path=$(ratio "$ours" "$reference")
    printf '%-34s %12.2f %12.2f %8s %8s\n' "$3, $([[ $path == dns ]] && echo DNS || echo hosts), us, $4" \
      "$ours" "$reference" "$ratio_of_path" 1.25
    worst_ratio=$(awk -v a="$worst_ratio" -v b="$ratio_of_path" 'BEGIN { print (a > b ? a : b) }')
  done
}

# On the X server, while it is still up, each hourglass goes to the server, as
# it does for the user; there the floor is the bare calls with the same two
# cursor changes, in a C program over Xlib and XCB (bench/hourglass_floor.c),
# which resolver_bench drives beside itself so that its runs take turns with ours.
# The same program holds the best hand-off of each call to a kept worker, and
# each lookup is timed cold too.
# x_lookups BUILD LOG [FILTER]: resolver_bench of BUILD on X into LOG.
x_lookups() {
  VESKARI_BENCH_PLATFORM=xcb "$1/bench/resolver_bench" \
    --benchmark_filter="${3:-^BM_(HostToAddress|AddressToHost|Floor|Handoff|Cold)}" \
    --benchmark_repetitions="$runs" --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true >"$2" 2>&1 || fail "resolver_bench (xcb, $1) failed: $(cat "$2")"
}
# Back to back through the hosts file, with every processor but two busy.
loaded_filter='^BM_(HostToAddress|AddressToHost|HandoffHostToAddress|HandoffAddressToHost|FloorHostToAddress|FloorAddressToHost)/hosts/'
echo "bench: lookups on the X platform against the hourglass floor and the best hand-off, back to back and cold, $runs repetitions of each, interleaved" >&2
x_lookups "$build" "$work/resolver-xcb.log"
[[ -z $before ]] || x_lookups "$before" "$work/resolver-xcb-before.log"
echo "bench: the same back to back with $(($(nproc) - 2)) of $(nproc) processors busy" >&2
start_load
[[ -z $before ]] || x_lookups "$before" "$work/resolver-loaded-before.log" "$loaded_filter"
x_lookups "$build" "$work/resolver-loaded.log" "$loaded_filter"
stop_load

xvfb_stop

# --- veskari.exe under Wine ---------------------------------------------------

win32_build=${2:-}
[[ -z $lookups_only ]] || win32_build=
wine_row="Wine launch: veskari.exe not built, not measured"
wine_ratio=missing
if [[ -n $win32_build ]]; then
  echo "bench: veskari.exe and the Win32 probe under Wine" >&2
  # Wine's output never goes through a pipe: its helpers may keep it open.
  "$root/bench/wine_launch.sh" "$build/bench/map_wait" "$win32_build" >"$work/wine.log" 2>"$work/wine.err" ||
    fail "the Wine launch benchmark failed: $(cat "$work/wine.err")"
  wine_row=$(grep '^Wine launch' "$work/wine.log") || fail "no Wine launch row: $(cat "$work/wine.log")"
  wine_ratio=$(awk '/^wine_launch_vs_win32_probe / { print $2 }' "$work/wine.log")
fi

# --- The start-up snapshot under Wine -----------------------------------------

wine_snapshot_row="Wine snapshot: snapshot_bench.exe not built, not measured"
wine_snapshot_ratio=missing
if [[ -z $lookups_only && -n $win32_build && -x $build/bench/snapshot_bench ]]; then
  # It fills its directory with the Linux snapshot_bench, with the same mix of entries.
  "$root/bench/wine_snapshot.sh" "$build/bench/snapshot_bench" "$win32_build" \
    >"$work/wine-snapshot.log" 2>"$work/wine-snapshot.err" ||
    fail "the Wine snapshot benchmark failed: $(cat "$work/wine-snapshot.err")"
  cat "$work/wine-snapshot.err" >&2
  wine_snapshot_row=$(grep '^Wine, ' "$work/wine-snapshot.log") ||
    fail "no Wine snapshot row: $(cat "$work/wine-snapshot.log")"
  wine_snapshot_ratio=$(awk '/^wine_snapshot_vs_listing / { print $2 }' "$work/wine-snapshot.log")
fi

# --- The start-up snapshot against find ---------------------------------------

snapshot_log=$work/snapshot.log
if [[ -n $lookups_only ]]; then
  echo "snapshot_bench: not asked for, not measured" >"$snapshot_log"
elif [[ -x $build/bench/snapshot_bench ]]; then
  echo "bench: start-up snapshot against find" >&2
  mkdir "$work/snapshot"
  TMPDIR=$work/snapshot "$build/bench/snapshot_bench" >"$snapshot_log" 2>&1 ||
    fail "snapshot_bench failed: $(cat "$snapshot_log")"
elif [[ -x $root/scripts/bench-snapshot ]]; then
  echo "bench: start-up snapshot against find" >&2
  "$root/scripts/bench-snapshot" >"$snapshot_log" 2>&1 || fail "bench-snapshot failed: $(cat "$snapshot_log")"
else
  echo "snapshot_bench: not built, not measured" >"$snapshot_log"
fi
snapshot_figure() {  # snapshot_figure NAME TARGET: "value target" as printed, or "missing TARGET"
  local line
  line=$(grep -E "^$1 [^ ]+ [^ ]+\$" "$snapshot_log" | tail -n 1) || true
  if [[ -n $line ]]; then echo "${line#"$1" }"; else echo "missing $2"; fi
}
read -r snapshot_value snapshot_target <<<"$(snapshot_figure snapshot_vs_find 1.1)"
read -r growth_value growth_target <<<"$(snapshot_figure snapshot_growth_10k_to_100k 11)"
read -r listing_value listing_target <<<"$(snapshot_figure snapshot_vs_listing 3)"

# --- Report -------------------------------------------------------------------

# handoff_rows LOG KIND LOOKUP LABEL TARGET PATH...: a row for each PATH from
# LOG's "KIND LOOKUP PATH ours handoff floor" lines; sets $worst_ratio, the
# worst against the hand-off.
handoff_rows() {
  local log=$1 kind=$2 lookup=$3 label=$4 target=$5 path ours handoff floor ratio_of_path
  shift 5
  worst_ratio=0
  for path; do
    read -r _ _ _ ours handoff floor < <(grep "^$kind $lookup $path " "$log") ||
      fail "no $kind result for $lookup $path in $log: $(cat "$log")"
    ratio_of_path=$(ratio "$ours" "$handoff")
    printf '%-40s %9.2f %9.2f %9.2f %9s %9s %7s\n' "$lookup, $path, $label" "$floor" "$handoff" "$ours" \
      "$ratio_of_path" "$(ratio "$ours" "$floor")" "$target"
    worst_ratio=$(awk -v a="$worst_ratio" -v b="$ratio_of_path" 'BEGIN { print (a > b ? a : b) }')
  done
}
# The ratios against the hand-off, by name; the last table's.
declare -A figure
handoff_table() {  # handoff_table SUFFIX TARGETS: the table of the logs resolver-*SUFFIX.log
  local xlog=$work/resolver-xcb$1.log loaded=$work/resolver-loaded$1.log lookup lower
  for lookup in HostToAddress AddressToHost; do
    lower=$([[ $lookup == HostToAddress ]] && echo host_to_address || echo address_to_host)
    handoff_rows "$xlog" handoff "$lookup" "back to back" "$([[ -n $2 ]] && echo 1.05 || echo -)" hosts dns
    figure[${lower}_handoff]=$worst_ratio
    handoff_rows "$xlog" cold "$lookup" "cold" "$([[ -n $2 ]] && echo 1.05 || echo -)" hosts
    figure[${lower}_cold]=$worst_ratio
    handoff_rows "$loaded" handoff "$lookup" "loaded" "$([[ -n $2 ]] && echo 1.2 || echo -)" hosts
    figure[${lower}_loaded]=$worst_ratio
  done
}

echo
echo "Lookups on X, us, medians of $runs runs each: the hourglass floor, the best hand-off to a kept worker,"
echo "veskari; back to back, cold (after 2 ms asleep) and with $(($(nproc) - 2)) of $(nproc) processors busy."
printf '%-40s %9s %9s %9s %9s %9s %7s\n' "lookup" "floor" "hand-off" "veskari" "/hand-off" "/floor" "target"
if [[ -n $before ]]; then
  echo "before ($before):"
  handoff_table -before ""
  echo "now:"
fi
handoff_table "" targets

echo
echo "Medians of $runs runs each, measured side by side in this run."
printf '%-34s %12s %12s %8s %8s\n' "measure" "veskari" "reference" "ratio" "target"
if [[ -z $lookups_only ]]; then
printf '%-34s %12.1f %12.1f %8s %8s\n' "launch to first paint, ms" "$veskari_map" "$probe_map" "$launch_ratio" 1.15
printf '%-34s %12.1f %12.1f %8s %8s\n' "font cost: probe, its font/default" "$probe_map" "$default_map" \
  "$(ratio "$probe_map" "$default_map")" "-"
printf '%-34s %12.1f %12.1f %8s %8s\n' "peak RSS after start-up, MB" \
  "$(awk -v a="$veskari_hwm" 'BEGIN { print a / 1024 }')" "$(awk -v a="$probe_hwm" 'BEGIN { print a / 1024 }')" \
  "+$rss_extra" "+3"
# Each lookup's figure is the worst of its two paths.
lookup_rows "$work/resolver-offscreen.log" median HostToAddress offscreen
host_ratio=$worst_ratio
lookup_rows "$work/resolver-offscreen.log" median AddressToHost offscreen
address_ratio=$worst_ratio
fi
lookup_rows "$work/resolver-xcb.log" floor HostToAddress X
host_floor_ratio=$worst_ratio
lookup_rows "$work/resolver-xcb.log" floor AddressToHost X
address_floor_ratio=$worst_ratio
if [[ -z $lookups_only ]]; then
printf '%-34s %12s %12s %8s %8s\n' "snapshot per entry vs find" "" "" "$snapshot_value" "$snapshot_target"
printf '%-34s %12s %12s %8s %8s\n' "snapshot growth 10k to 100k" "" "" "$growth_value" "$growth_target"
printf '%-34s %12s %12s %8s %8s\n' "snapshot vs one getdents64 pass" "" "" "$listing_value" "$listing_target"
echo "$wine_row"
echo "$wine_snapshot_row"
echo "Reference: the Qt probe for launch and memory, the bare C-library calls for lookups offscreen and"
echo "the same with the two cursor changes on X (hourglass_floor), a bare Win32 window under Wine."
echo "$peer_line"
grep -v -E '^snapshot_(vs_find|growth_10k_to_100k|vs_listing) ' "$snapshot_log" | sed 's/^/snapshot: /' || true
fi
echo
lookup_figures="host_to_address_vs_hourglass_floor $host_floor_ratio 1.25
address_to_host_vs_hourglass_floor $address_floor_ratio 1.25
host_to_address_vs_handoff ${figure[host_to_address_handoff]} 1.05
address_to_host_vs_handoff ${figure[address_to_host_handoff]} 1.05
host_to_address_cold_vs_handoff ${figure[host_to_address_cold]} 1.05
address_to_host_cold_vs_handoff ${figure[address_to_host_cold]} 1.05
host_to_address_loaded_vs_handoff ${figure[host_to_address_loaded]} 1.2
address_to_host_loaded_vs_handoff ${figure[address_to_host_loaded]} 1.2"
if [[ -n $lookups_only ]]; then
  echo "$lookup_figures"
  "$root/bench/check_figures" <<<"$lookup_figures"
  exit
fi
figures="launch_vs_qt_probe $launch_ratio 1.15
rss_extra_mb $rss_extra 3
host_to_address_vs_libc $host_ratio 1.25
address_to_host_vs_libc $address_ratio 1.25
$lookup_figures
snapshot_vs_find $snapshot_value $snapshot_target
snapshot_growth_10k_to_100k $growth_value $growth_target
snapshot_vs_listing $listing_value $listing_target
wine_launch_vs_win32_probe $wine_ratio 1.15
wine_snapshot_vs_listing ${wine_snapshot_ratio:-missing} 2.5"
echo "$figures"
# A figure that is no number (missing, nan) fails as surely as one above its target.
"$root/bench/check_figures" <<<"$figures"
