# shellcheck shell=bash
# Displays for the start-up sessions, inside scripts/sandbox: real ones (Xvfb
# by scripts/xvfb, sway headless) and fakes (fake_display.py) that drop,
# never answer, or pass a real server's answers on and then stall. Sourced
# after prelude.sh; the caller sets workdir and calls end_displays from its
# EXIT trap.
#
#   real_x LOG [ARGS...]        an Xvfb on the first free display (scripts/xvfb's
#                               ARGS after the screen); its number in real_x_number
#   real_wayland                sway in the runtime directory $runtime (made
#                               here); its socket's name in real_wayland_name
#   fake_display MODE PATH [x|wayland UPSTREAM WHEN]
#                               a fake on the socket PATH (fake_display.py's usage)
#   end_displays                ends them all, each by its PID
# shellcheck source=../../scripts/xvfb
. "$root/scripts/xvfb"

display_pids=()
sway_pid=
runtime=$workdir/runtime
mkdir -m 700 "$runtime"

real_x() {
  local log=$1
  shift
  xvfb_start "$log" "" "" "$@" || return 1
  display_pids+=("$xvfb_pid")
  xvfb_pid=
  real_x_number=${DISPLAY#:}
  unset DISPLAY
}

real_wayland() {
  printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1024x768' \
    'for_window [app_id="veskari"] floating enable' >"$runtime/sway.config"
  # sway will not run as root; in a user namespace of its own it is user
  # 1000, which is root outside, so the sockets it makes are this shell's.
  (unset WAYLAND_DISPLAY SWAYSOCK DISPLAY
    export XDG_RUNTIME_DIR=$runtime WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
    exec setpriv --pdeathsig TERM -- unshare --user --map-user=1000 --map-group=1000 -- \
      sway -c "$runtime/sway.config" </dev/null >"$workdir/sway.log" 2>&1) &
  sway_pid=$!
  display_pids+=("$sway_pid")
  # A SWAYSOCK that names no socket is where sway makes its own.
  export SWAYSOCK=$runtime/sway-ipc.1000.$sway_pid.sock
  sway_answers() {
    kill -0 "$sway_pid" 2>/dev/null || { log "sway did not start: $(tail -n 5 "$workdir/sway.log")"; return 2; }
    swaymsg -t get_version >/dev/null 2>&1
  }
  wait_for 10 "sway to answer" sway_answers || return 1
  # The socket with a lock beside it: the fakes' have none.
  real_wayland_name=$(find "$runtime" -maxdepth 1 -name 'wayland-*.lock' -printf '%f\n' | head -n 1)
  real_wayland_name=${real_wayland_name%.lock}
  [ -n "$real_wayland_name" ] || { log "sway made no Wayland socket"; return 1; }
}

fake_display() {
  /usr/bin/python3 "$root/tests/session/fake_display.py" "$@" &
  display_pids+=($!)
  wait_for 5 "a fake display on $2" test -S "$2" || return 1
}

end_displays() {
  local pid
  for pid in "${display_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  display_pids=()
}
