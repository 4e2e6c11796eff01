# shellcheck shell=bash
# Sourced: openbox_for_wine WINE_RUN PREFIX LOGDIR makes PREFIX afresh as a
# Wine prefix whose windows the window manager manages (scripts/wine-run makes
# its prefixes unmanaged, for running without one), starts openbox on DISPLAY,
# sets wm_pid, and returns once openbox names itself on the root window. It
# calls the caller's fail() when either step goes wrong.
openbox_for_wine() {
  local wine_run=$1 prefix=$2 logdir=$3
  rm -rf -- "$prefix"
  "$wine_run" --prefix "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d Y /f \
    >"$logdir/reg.log" 2>&1 || fail "cannot let the window manager manage Wine's windows: $(cat "$logdir/reg.log")"
  openbox --sm-disable >"$logdir/wm.log" 2>&1 &
  wm_pid=$!
  _openbox_named() {
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended: $(cat "$logdir/wm.log")"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
  }
  wait_for 5 "openbox to name itself" _openbox_named || fail "openbox did not start"
}
