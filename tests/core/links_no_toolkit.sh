#!/usr/bin/env bash
# The core's test executable on the fake back end needs no toolkit and no window system.
set -euo pipefail
libraries=$(ldd "$1")
if grep -Ei 'libQt|libX|libxcb|libwayland|libGL' <<<"$libraries"; then
  echo "links a toolkit or window-system library" >&2
  exit 1
fi
echo "links: $(awk '{print $1}' <<<"$libraries" | tr '\n' ' ')"
