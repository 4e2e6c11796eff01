#!/usr/bin/env bash
# Runs a command against a fresh Xvfb of its own (inside the sandbox, whose
# private /tmp/.X11-unix keeps displays apart), then stops that server.
set -euo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
QT_QPA_PLATFORM=xcb exec "$here/../../scripts/xvfb" "$@"
