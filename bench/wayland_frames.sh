#!/usr/bin/env bash
# Who draws the frame on a compositor that leaves frames to the client, and
# how it comes out, measured on mutter and weston: the program through
# XWayland in the compositor's frames (b), and on Wayland in the frame Qt's
# Wayland client draws, with the decoration named by VARIANTS below. Started
# by hand, not by CI; the machine may be shared, so the runs are interleaved.
#
# For each compositor, nested in Xvfb (keys typed into its window reach the
# focused client, and a picture of the Xvfb screen is all it shows):
#   OUT/COMPOSITOR-VARIANT-SCALEx.png    the lookup window and the help (F1)
#   OUT/COMPOSITOR-VARIANT-SCALEx.txt    what the compositor was told (X
#                                         properties, or xdg_toplevel requests),
#                                         where the windows are, whether
#                                         Esc, Esc closed the help and ended it
# and headless, OUT/startup.txt: milliseconds from start to the lookup
# window's first frame (X: mapped and viewable; Wayland: its first buffer
# committed), RUNS runs of each, interleaved, and the medians.
#
# usage: bench/wayland_frames.sh EXE_B EXE_A OUT [RUNS]
#   EXE_B  the program as built (b)
#   EXE_A  the program with its own decoration linked in (a); on Wayland it
#          also gives Qt's own (QT_WAYLAND_DECORATION=bradient). Built from
#          the branch frames-a-prototype, configured with
#          -DVESKARI_QTWAYLAND_SOURCE=DIR, DIR from
#          scripts/debian-source qt6-wayland 6.4.2-1 DIR (with qt6-wayland-dev
#          and qt6-base-private-dev installed).
# Environment: BENCH_COMPOSITORS, the compositors to run (default: mutter, and
# weston where it is installed).
set -uo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
if [ -z "${VESKARI_SANDBOX:-}" ]; then
  exec "$here/../scripts/sandbox" --no-dns -- "$here/wayland_frames.sh" "$@"
fi
# shellcheck source=../scripts/lib/prelude.sh
. "$here/../scripts/lib/prelude.sh"
# shellcheck source=../scripts/xvfb
. "$root/scripts/xvfb"
usage="usage: bench/wayland_frames.sh EXE_B EXE_A OUT [RUNS]"
exe_b=$(readlink -f -- "${1:?$usage}")
exe_a=$(readlink -f -- "${2:?$usage}")
out=$(realpath -m -- "${3:?$usage}")
runs=${4:-11}
mkdir -p -- "$out"
utf8_locale
for tool in mutter Xwayland dbus-daemon xdotool xprop xwininfo xrdb import python3; do
  command -v "$tool" >/dev/null || die "$tool not found"
done

readonly main_title='Veskari  in  the Net' help_title='К Вашему сведению :'
work=$(mktemp -d)
pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  pids=()
  xvfb_stop
}
on_exit 'stop_all; rm -rf "$work"'

# variant: name|exe|environment. b runs as a desktop starts it (the back end
# picks XWayland); the others are asked for Wayland.
variants=("b|$exe_b|" "b-with-a-linked|$exe_a|" "a|$exe_a|QT_QPA_PLATFORM=wayland"
          "qt-bradient|$exe_a|QT_QPA_PLATFORM=wayland QT_WAYLAND_DECORATION=bradient")
picture_variants=(b a qt-bradient)
variant() { local v; for v in "${variants[@]}"; do [ "${v%%|*}" = "$1" ] && { echo "$v"; return; }; done; }

# The session's bus and runtime directory, new for each compositor.
new_session() {
  stop_all
  export XDG_RUNTIME_DIR=$work/$1
  rm -rf -- "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  dbus-daemon --session --nofork --nosyslog --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$XDG_RUNTIME_DIR/bus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  wait_for 5 "the session bus" test -S "$XDG_RUNTIME_DIR/bus" || die "no session bus"
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
}

# mutter, nested in an Xvfb of the monitor's size times SCALE ($2), or headless.
start_mutter() {
  local how=$1 scale=${2:-1} child
  new_session "mutter-$how-$scale"
  child='printf "%s\n" "$DISPLAY" "$WAYLAND_DISPLAY" "$XAUTHORITY" >"$XDG_RUNTIME_DIR/d.part" && mv "$XDG_RUNTIME_DIR/d.part" "$XDG_RUNTIME_DIR/d" && exec sleep 3600'
  if [ "$how" = nested ]; then
    xvfb_start "$XDG_RUNTIME_DIR/xvfb.log" "" "$((1024 * scale))x$((768 * scale))x24" || die "no Xvfb"
    host_display=$DISPLAY
    MUTTER_DEBUG_DUMMY_MODE_SPECS=$((1024 * scale))x$((768 * scale)) MUTTER_DEBUG_DUMMY_MONITOR_SCALES=$scale \
      mutter --nested --wayland --wayland-display bench-wl -- sh -c "$child" >"$XDG_RUNTIME_DIR/compositor.log" 2>&1 &
  else
    mutter --headless --wayland --virtual-monitor 1024x768 --wayland-display bench-wl -- sh -c "$child" \
      >"$XDG_RUNTIME_DIR/compositor.log" 2>&1 </dev/null &
  fi
  pids+=($!)
  wait_for 30 "mutter" test -s "$XDG_RUNTIME_DIR/d" || die "mutter did not start: $(tail -n 5 "$XDG_RUNTIME_DIR/compositor.log")"
  { read -r DISPLAY; read -r WAYLAND_DISPLAY; read -r XAUTHORITY; } <"$XDG_RUNTIME_DIR/d"
  export DISPLAY WAYLAND_DISPLAY XAUTHORITY
}

# weston with XWayland, on the X11 back end inside Xvfb, or headless.
start_weston() {
  local how=$1 scale=${2:-1} backend
  new_session "weston-$how-$scale"
  if [ "$how" = nested ]; then
    xvfb_start "$XDG_RUNTIME_DIR/xvfb.log" "" "$((1024 * scale))x$((768 * scale))x24" || die "no Xvfb"
    host_display=$DISPLAY
    backend=(--backend=x11-backend.so --width=1024 --height=768 --scale="$scale" --use-pixman)
  else
    backend=(--backend=headless-backend.so --width=1024 --height=768 --use-pixman)
  fi
  weston "${backend[@]}" --xwayland --idle-time=0 --socket=bench-wl --log="$XDG_RUNTIME_DIR/compositor.log" \
    </dev/null >/dev/null 2>&1 &
  pids+=($!)
  weston_up() { grep -q 'xserver listening on display' "$XDG_RUNTIME_DIR/compositor.log" 2>/dev/null; }
  wait_for 30 "weston" weston_up || die "weston did not start: $(tail -n 5 "$XDG_RUNTIME_DIR/compositor.log")"
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$XDG_RUNTIME_DIR/compositor.log" | head -n 1)
  export DISPLAY WAYLAND_DISPLAY=bench-wl
  unset XAUTHORITY
}

# Starts a variant, its Wayland requests into $work/wire.log; sets app_pid.
app_pid=
start_variant() {
  local name exe env
  IFS='|' read -r name exe env <<<"$(variant "$1")"
  : >"$work/wire.log"
  # shellcheck disable=SC2086  # env is a list of NAME=VALUE words
  env -u QT_QPA_PLATFORM -u QT_WAYLAND_DECORATION $env WAYLAND_DEBUG=client "$exe" \
    >/dev/null 2>"$work/wire.log" &
  app_pid=$!
}
stop_variant() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
# The first buffer committed on the surface of the toplevel titled $1.
wayland_shown() {
  awk -v title="$1" '
    /xdg_wm_base@[0-9]+\.get_xdg_surface/ { match($0, /get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+/)
      split(substr($0, RSTART, RLENGTH), f, /@/); s = f[3] }
    /xdg_toplevel@[0-9]+\.set_title/ && index($0, "\"" title "\"") { want = s }
    want != "" && index($0, "wl_surface@" want ".attach(wl_buffer") { attached = 1 }
    attached && index($0, "wl_surface@" want ".commit()") { found = 1; exit }
    END { exit !found }' "$work/wire.log"
}
shown() {
  kill -0 "$app_pid" 2>/dev/null || return 2
  if [ "$1" = b ] || [ "$1" = b-with-a-linked ]; then [ -n "$(x_window "$2")" ]; else wayland_shown "$2"; fi
}

# Keys typed on the host X server reach the compositor's window, and through
# it the focused client.
host_key() {
  local target
  target=$(DISPLAY=$host_display xwininfo -root -children | awk '/^ +0x/ { print $1; exit }')
  DISPLAY=$host_display xdotool windowfocus --sync "$target" key "$1"
}

x_report() {
  local id
  for title in "$main_title" "$help_title"; do
    id=$(x_window "$title")
    echo "== X window \"$title\" ($id)"
    [ -n "$id" ] || continue
    xprop -id "$id" _MOTIF_WM_HINTS _NET_WM_ALLOWED_ACTIONS _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR \
      WM_NORMAL_HINTS _NET_FRAME_EXTENTS 2>&1
    xwininfo -id "$id" | grep -E 'Absolute|Width|Height'
  done
}
wayland_report() {
  echo "== xdg_toplevel requests"
  grep -E 'xdg_toplevel@[0-9]+\.(configure|set_title|set_min_size|set_max_size|set_parent|set_app_id|set_minimized)|zxdg_toplevel_decoration|xdg_surface@[0-9]+\.set_window_geometry|wl_surface@[0-9]+\.set_buffer_scale|wl_output@[0-9]+\.scale' \
    "$work/wire.log" | sed 's/^\[[^]]*\] *//' | sort | uniq -c
}

# The pictures and what the compositor knows, for each variant at SCALE.
pictures() {
  local compositor=$1 scale=$2 v name report
  for v in "${picture_variants[@]}"; do
    "start_$compositor" nested "$scale"
    name=$out/$compositor-$v-${scale}x
    report=$name.txt
    : >"$report"
    # At 2x a desktop's settings daemon tells X clients the scale as Xft.dpi.
    if [ "$v" = b ] && [ "$scale" -gt 1 ]; then
      echo "Xft.dpi: $((96 * scale))" | xrdb -merge && echo "Xft.dpi $((96 * scale)) set on the X display" >>"$report"
    fi
    start_variant "$v"
    wait_for 20 "the lookup window" shown "$v" "$main_title" || { echo "no lookup window" >>"$report"; stop_variant; continue; }
    sleep 1
    host_key F1
    wait_for 10 "the help" shown "$v" "$help_title" || echo "F1 showed no help" >>"$report"
    sleep 1
    DISPLAY=$host_display import -window root "$name.png"
    if [ "$v" = b ]; then x_report >>"$report"; else wayland_report >>"$report"; fi
    host_key Escape
    sleep 1
    if [ "$v" = b ]; then
      [ -z "$(x_window "$help_title")" ] && echo "Esc closed the help" >>"$report"
    else
      grep -q 'xdg_toplevel@[0-9]*\.destroy' "$work/wire.log" && echo "Esc closed the help" >>"$report"
    fi
    host_key Escape
    if wait_for 5 "the end" sh -c "! kill -0 $app_pid 2>/dev/null"; then
      echo "the second Esc ended the program" >>"$report"
    else
      echo "the second Esc did not end the program" >>"$report"
    fi
    stop_variant
    log "$compositor $v ${scale}x: $(tail -n 2 "$report" | tr '\n' ' ')"
  done
}

# Milliseconds to the lookup window's first frame, RUNS rounds of every variant.
startup() {
  local compositor=$1 i v t0 t1 status
  "start_$compositor" headless
  for ((i = 1; i <= runs; i++)); do
    for v in "${variants[@]}"; do
      v=${v%%|*}
      t0=$(date +%s%N)
      start_variant "$v"
      wait_for 20 "the lookup window" shown "$v" "$main_title"
      status=$?
      t1=$(date +%s%N)
      stop_variant
      if [ "$status" -eq 0 ]; then echo "$compositor $v $(((t1 - t0) / 1000000))"; else echo "$compositor $v failed"; fi
    done
  done >>"$out/startup-raw.txt"
}

: >"$out/startup-raw.txt"
compositors=${BENCH_COMPOSITORS:-mutter $(command -v weston >/dev/null && echo weston)}
for compositor in $compositors; do
  pictures "$compositor" 1
  pictures "$compositor" 2
  startup "$compositor"
done
stop_all
python3 - "$out/startup-raw.txt" >"$out/startup.txt" <<'EOF'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    compositor, variant, ms = line.split()
    rows.setdefault((compositor, variant), []).append(ms)
print("compositor variant runs failed median_ms min_ms max_ms")
for (compositor, variant), values in rows.items():
    good = [int(v) for v in values if v != "failed"]
    print(compositor, variant, len(values), len(values) - len(good),
          statistics.median(good) if good else "-", min(good, default="-"), max(good, default="-"))
EOF
cat "$out/startup.txt"
