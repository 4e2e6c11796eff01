#!/usr/bin/env bash
# Runs a command against a fresh Xvfb of its own (inside the sandbox, whose
# private /tmp/.X11-unix keeps displays apart), then stops that server.
set -euo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
fail() { echo "with_xvfb: $*" >&2; exit 1; }
# shellcheck source=x_session.sh
. "$here/x_session.sh"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
start_xvfb :59 /dev/null
QT_QPA_PLATFORM=xcb "$@"
