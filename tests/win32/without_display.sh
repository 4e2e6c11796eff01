#!/usr/bin/env bash
# veskari.exe under Wine where no display can be reached: it must print one
# line of its own on stderr naming the cause, nothing on stdout, and end with
# status 1 at once. Wine's own lines ("wine: ...", "0024:err:...") are not
# the program's and are not counted.
# usage: without_display.sh VESKARI_EXE WINE_RUN PREFIX
# PREFIX is a Wine prefix of this test's own, so that no Wine desktop of the
# run's shared prefix is started without a display. Run inside scripts/sandbox,
# whose private X socket directory makes sure no display :99 answers.
set -euo pipefail
exe=$1
wine_run=$2
prefix=$3
fail() { echo "without display: $*" >&2; exit 1; }
[ -n "${VESKARI_SANDBOX:-}" ] || fail "run through scripts/sandbox: only there no display :99 answers"
workdir=$(mktemp -d)
# This prefix's Wine server ends by itself once its last program has gone.
trap 'WINEPREFIX=$prefix timeout 30 wineserver -w </dev/null >/dev/null 2>&1 || true; rm -rf -- "$workdir"' EXIT
# Wine starts in well under this; the program itself must not wait at all.
limit_ms=5000
failures=0

# Runs the program with env's arguments $2; $3 says whether the run is timed
# (the first run in a fresh prefix waits for the prefix to be made).
expect_failure_line() {
  local case=$1 settings=$2 timed=$3 status=0 start end
  start=$(date +%s%N)
  # shellcheck disable=SC2086  # the settings are words for env
  env $settings "$wine_run" --prefix "$prefix" "$exe" >"$workdir/$case.out" 2>"$workdir/$case.err" || status=$?
  end=$(date +%s%N)
  local ms=$(((end - start) / 1000000))
  grep -Ev '^(wine: |[0-9a-f]{4}:(err|fixme|warn|trace):)' "$workdir/$case.err" >"$workdir/$case.own" || true
  local lines
  lines=$(wc -l <"$workdir/$case.own")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$workdir/$case.out" ] ||
    ! grep -q '^veskari: cannot create a window: ' "$workdir/$case.own" || { [ "$timed" = timed ] && [ "$ms" -ge "$limit_ms" ]; }; then
    echo "without display: $case: status $status, $lines lines of its own on stderr, $ms ms;" \
      "expected status 1 and one line naming the window that cannot be made, within $limit_ms ms:" >&2
    cat "$workdir/$case.out" "$workdir/$case.err" >&2
    failures=$((failures + 1))
  else
    echo "without display: $case: status 1 after $ms ms: $(tr -d '\r' <"$workdir/$case.own")"
  fi
}

# case | env settings | timed
expect_failure_line prefix_made_without_display "-u DISPLAY" untimed
expect_failure_line no_display_set "-u DISPLAY" timed
expect_failure_line display_unreachable "DISPLAY=:99" timed
[ "$failures" -eq 0 ] || exit 1
