#!/usr/bin/env bash
# Fails unless each executable named imports only DLLs that come with Windows:
# the static link must leave no MinGW run-time DLL behind.
# usage: system_dlls_only.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift
allowed='^(kernel32|user32|gdi32|comctl32|advapi32|shell32|wsock32|msvcrt)\.dll$'
status=0
for exe in "$@"; do
  dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }')
  [[ -n $dlls ]] || { echo "$exe: no imports found" >&2; status=1; }
  while read -r dll; do
    [[ -z $dll || $dll =~ $allowed ]] || { echo "$exe imports $dll" >&2; status=1; }
  done <<<"$dlls"
done
exit "$status"
