#!/usr/bin/env bash
# Runs a command against a fresh Xvfb of its own (inside the sandbox, whose
# private /tmp/.X11-unix keeps displays apart), then stops that server.
set -euo pipefail
display=:59
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset -nolock >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
[ -S "/tmp/.X11-unix/X${display#:}" ] || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
