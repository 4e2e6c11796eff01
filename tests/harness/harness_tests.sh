#!/usr/bin/env bash
# The test harness's own rules, each case run by name from CTest:
#   closing_line_after_a_failing_run  scripts/test runs every stage after a
#       failing one, prints its closing count line and exits non-zero
#   failing_build_does_not_stop_the_run  a build that fails in the compiler
#       is a failed stage, counted in the closing line, and the next stage runs
#   sandbox_without_etc_hosts  scripts/sandbox on a system without /etc/hosts
#       gives the sandbox a hosts file and leaves none behind
#   sandbox_takes_its_processes_along  a sandbox sent TERM passes it on and
#       leaves no process behind, not even a child that ignores TERM
#   inner_stage_needs_its_own_network  the inner stage, started by hand outside
#       a new network namespace, refuses before it changes anything
#   xvfb_ends_with_its_session  a session shell killed outright takes its
#       Xvfb with it
#   xvfb_takes_connections_once_started  scripts/xvfb returns with a server
#       that answers, on a display of its own; a display in use fails at once
#   bench_figures_that_miss_fail  a figure above its target, or one not
#       measured, fails the benchmark run
#   launch_is_timed_to_the_first_paint MAP_WAIT LATE_PAINTER  a window mapped
#       at once and painted 400 ms later is timed to its paint
#   wine_run_retries_only_the_loaders_crash  scripts/wine-run runs a program
#       once more after a SIGSEGV that comes after its exit, as the Wine
#       loader's does, and never after its own SIGSEGV
# Cases that change mounts do it in a private mount namespace of their own.
#
# usage: tests/harness/harness_tests.sh CASE
set -euo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
root=$(cd -- "$here/../.." && pwd -P)
# The X cases need the sandbox's private X socket directory; the Wine case's
# server ends with the sandbox.
if [[ ${1:-} == @(xvfb_ends_with_its_session|xvfb_takes_connections_once_started|launch_is_timed_to_the_first_paint|wine_run_retries_only_the_loaders_crash) &&
  -z ${VESKARI_SANDBOX:-} ]]; then
  exec "$root/scripts/sandbox" --no-dns -- bash "${BASH_SOURCE[0]}" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
fail() { echo "harness: $*" >&2; exit 1; }

# Private namespaces for the listed kinds; a user namespace as well without root.
private() {
  local ns=(--propagation private "$@")
  [[ $(id -u) -eq 0 ]] || ns=(--user --map-root-user "${ns[@]}")
  unshare "${ns[@]}" -- "${command[@]}"
}

closing_line_after_a_failing_run() {
  # scripts/test in a copy of the tree, with every stage but its own control
  # flow stood in for: the first ctest run fails, the sanitizer run passes.
  local tree=$work/tree bin=$work/bin
  mkdir -p "$tree/scripts" "$tree/tests/fuzz" "$tree/tests/package" "$bin"
  cp "$root/scripts/test" "$tree/scripts/test"
  cp -r "$root/scripts/lib" "$tree/scripts/lib"
  for stub in scripts/setup scripts/sandbox scripts/build scripts/test-win32 scripts/package tests/fuzz/run tests/package/check; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$stub" "$work/calls" >"$tree/$stub"
  done
  cat >"$bin/ctest" <<EOF
#!/bin/sh
echo "ctest \$*" >>"$work/calls"
case "\$*" in
  *-asan*) echo "100% tests passed, 0 tests failed out of 4"; exit 0 ;;
  *) echo "67% tests passed, 1 tests failed out of 3"; exit 8 ;;
esac
EOF
  chmod +x "$tree/scripts/"* "$tree/tests/fuzz/run" "$tree/tests/package/check" "$bin/"*
  local status=0
  # Every stage, whatever the caller picked for its own run.
  env -u VESKARI_TEST_STAGES VESKARI_BUILD_DIR=$work/build PATH=$bin:$PATH "$tree/scripts/test" >"$work/out" 2>&1 || status=$?
  cat "$work/out"
  ((status != 0)) || fail "scripts/test exited 0 after a failing ctest run"
  grep -q -- "--test-dir $work/build-asan" "$work/calls" || fail "the sanitizer run did not run after the failing one"
  grep -q '^tests/fuzz/run ' "$work/calls" || fail "the fuzzer run did not run after the failing one"
  grep -q '^scripts/test-win32' "$work/calls" || fail "the Windows run did not run after the failing one"
  # 2 and 4 from ctest, one each for the fuzzer run and the package.
  [[ $(tail -n 1 "$work/out") == 'tests: 8 passed, 1 failed' ]] ||
    fail "no closing line 'tests: 8 passed, 1 failed' at the end"
}

failing_build_does_not_stop_the_run() {
  # scripts/test on a copy of the tree whose platform library has one source
  # file more, which the compiler refuses: the Linux build fails for real,
  # and the fuzzer stage after it still configures and builds with clang
  # (and fails on the same file). Only these two stages, to stay quick.
  local tree=$work/tree status=0
  mkdir "$tree"
  # The tree without its build directories.
  tar -C "$root" --exclude=./.git --exclude-tag-all=CMakeCache.txt -cf - . | tar -C "$tree" -xf -
  printf 'static_assert(false, "broken on purpose by the harness");\n' >"$tree/platform/HarnessBroken.cpp"
  echo 'target_sources(platform_core PRIVATE HarnessBroken.cpp)' >>"$tree/platform/CMakeLists.txt"
  VESKARI_TEST_STAGES="linux fuzz" VESKARI_BUILD_DIR=$work/build "$tree/scripts/test" >"$work/out" 2>&1 ||
    status=$?
  cat "$work/out"
  ((status != 0)) || fail "scripts/test exited 0 after a failing build"
  # The compilers' own words, once from each build.
  [[ $(grep -c 'error: .*broken on purpose by the harness' "$work/out") -eq 2 ]] ||
    fail "not one compiler error from each of the two builds"
  grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$work/build-fuzz/CMakeCache.txt" 2>/dev/null ||
    fail "the fuzzer build was not configured after the failing one"
  local linux fuzz
  linux=$(grep -n '^test: the linux stage failed' "$work/out" | cut -d: -f1)
  fuzz=$(grep -n '^test: the fuzz stage failed' "$work/out" | cut -d: -f1)
  if [[ -z $linux || -z $fuzz ]] || ((linux > fuzz)); then
    fail "the two stages were not both reported failed, in their order"
  fi
  [[ $(tail -n 1 "$work/out") == 'tests: 0 passed, 2 failed' ]] ||
    fail "the last line is not 'tests: 0 passed, 2 failed'"
}

sandbox_without_etc_hosts() {
  if [[ ${1:-} != --inside ]]; then
    command=(bash "${BASH_SOURCE[0]}" sandbox_without_etc_hosts --inside "$work")
    private --mount
    return
  fi
  # Here: an /etc of links to the real one's entries, all but the hosts file,
  # mounted over /etc (the real one stays reachable through a bind mount).
  local real=$2/real-etc copy=$2/etc entry
  mkdir "$real" "$copy"
  mount --bind /etc "$real"
  for entry in "$real"/* "$real"/.[!.]*; do
    [[ -e $entry || -L $entry ]] || continue
    [[ ${entry##*/} == hosts ]] || ln -s "$entry" "$copy/${entry##*/}"
  done
  mount --bind "$copy" /etc
  [[ ! -e /etc/hosts ]] || fail "could not take /etc/hosts away for the case"
  local got
  got=$("$root/scripts/sandbox" -- sh -c 'getent hosts localhost; getent hosts veskari-test') ||
    fail "scripts/sandbox failed without /etc/hosts"
  grep -q '^127\.0\.0\.1 .*localhost' <<<"$got" || fail "the sandbox's hosts file did not answer localhost: $got"
  grep -q '^127\.0\.1\.1 .*veskari-test' <<<"$got" || fail "the test DNS server did not answer: $got"
  [[ ! -e /etc/hosts && ! -e $copy/hosts ]] || fail "the sandbox left a hosts file outside itself"
}

sandbox_takes_its_processes_along() {
  # shellcheck source=../../scripts/lib/prelude.sh
  . "$root/scripts/lib/prelude.sh"
  # A sandboxed command that leaves children behind it, one of which ignores
  # TERM; the sandbox is sent TERM. Its PID namespace tells every process
  # that was started in it.
  "$root/scripts/sandbox" --no-dns -- bash -c '
    readlink /proc/self/ns/pid >"$1.part" && mv -- "$1.part" "$1"
    sleep 300 &
    (trap "" TERM; exec sleep 300) &
    wait' sandboxed "$work/ns" &
  local sandbox_pid=$! status=0 ns
  wait_for 10 "the sandboxed command to start" test -s "$work/ns" || fail "the sandboxed command did not start"
  ns=$(<"$work/ns")
  in_sandbox() {
    local entry
    for entry in /proc/[0-9]*/ns/pid; do
      [[ $(readlink "$entry" 2>/dev/null) != "$ns" ]] || return 0
    done
    return 1
  }
  in_sandbox || fail "no process found in the sandbox's PID namespace $ns"
  kill -TERM "$sandbox_pid"
  wait "$sandbox_pid" || status=$?
  ((status == 143)) || fail "the sandbox sent TERM ended with status $status, not 143"
  ! in_sandbox || fail "processes of the sandbox ($ns) outlived it"
}

inner_stage_needs_its_own_network() {
  if [[ ${1:-} != --inside ]]; then
    # Mount and UTS namespaces only: were the refusal missing, the damage
    # would stay in here rather than reach the host.
    command=(bash "${BASH_SOURCE[0]}" inner_stage_needs_its_own_network --inside)
    private --mount --uts
    return
  fi
  local before status=0
  before=$(hostname)
  _VESKARI_SANDBOX_STAGE=inside "$root/scripts/sandbox" --no-dns -- true 2>"$work/err" || status=$?
  cat "$work/err"
  ((status == 125)) || fail "the inner stage outside a new network namespace gave status $status, not 125"
  grep -q 'network namespace of its own' "$work/err" || fail "the refusal does not say why"
  [[ $(hostname) == "$before" ]] || fail "the inner stage renamed the machine before refusing"
  if grep -q ' /etc/resolv.conf ' /proc/self/mountinfo; then
    grep ' /etc/resolv.conf ' /proc/self/mountinfo | grep -q veskari-sandbox &&
      fail "the inner stage mounted over /etc/resolv.conf before refusing"
  fi
  return 0
}

xvfb_ends_with_its_session() {
  # A session shell that starts its Xvfb and is then killed with SIGKILL: no
  # trap runs, so only the parent-death signal can stop the server.
  bash -c '
    fail() { echo "session: $*" >&2; exit 1; }
    . "$1/tests/session/x_session.sh"
    start_xvfb :61 "$2/xvfb.log"
    echo "$xvfb_pid" >"$2/xvfb.pid"
    exec sleep 60' session "$root" "$work" &
  local shell_pid=$!
  # shellcheck source=../../scripts/lib/prelude.sh
  . "$root/scripts/lib/prelude.sh"
  wait_for 10 "the session's Xvfb" test -s "$work/xvfb.pid" || true
  local xvfb_pid
  xvfb_pid=$(<"$work/xvfb.pid") || fail "the session did not start Xvfb"
  # The shell execs sleep, which is still Xvfb's parent; kill that.
  kill -KILL "$shell_pid"
  wait "$shell_pid" 2>/dev/null || true
  xvfb_gone() { [[ ! -e /proc/$xvfb_pid || $(awk '{ print $3 }' "/proc/$xvfb_pid/stat" 2>/dev/null) == Z ]]; }
  wait_for 5 "Xvfb to end" xvfb_gone && return 0
  kill "$xvfb_pid" 2>/dev/null || true
  fail "Xvfb (pid $xvfb_pid) outlived the session that started it"
}

xvfb_takes_connections_once_started() {
  # The shared start-up (scripts/xvfb), sourced as the sessions and benchmarks do, then run as a command.
  # shellcheck source=../../scripts/xvfb
  . "$root/scripts/xvfb"
  local first first_display second status=0
  xvfb_start "$work/first.log" || fail "the first server did not start"
  first=$xvfb_pid first_display=$DISPLAY
  xdpyinfo >/dev/null 2>&1 || fail "the server on $DISPLAY took no connection once started"
  xvfb_start "$work/second.log" || fail "a second server did not start beside the first"
  second=$xvfb_pid
  [[ $DISPLAY != "$first_display" ]] || fail "both servers were given $DISPLAY"
  xdpyinfo >/dev/null 2>&1 || fail "the second server on $DISPLAY took no connection once started"
  # A display in use: refused with the server's reason, and no PID kept.
  xvfb_start "$work/third.log" "$first_display" 2>"$work/third.err" || status=$?
  ((status != 0)) || fail "a third server on $first_display, which is in use, was taken as started"
  [[ -z $xvfb_pid ]] || fail "the refused server's PID $xvfb_pid was kept"
  grep -q "did not start: .*listening sockets" "$work/third.err" || fail "the refusal does not say why: $(cat "$work/third.err")"
  local pid
  for pid in "$first" "$second"; do
    xvfb_pid=$pid
    xvfb_stop
    [[ ! -e /proc/$pid ]] || fail "Xvfb (pid $pid) was still there after xvfb_stop"
  done
  # Run as a command: the command's status, with DISPLAY, and no server after it.
  local display
  status=0
  # shellcheck disable=SC2016  # expanded by the command's own shell
  display=$("$root/scripts/xvfb" sh -c 'xdpyinfo >/dev/null && echo "$DISPLAY"; exit 7') || status=$?
  ((status == 7)) || fail "scripts/xvfb CMD gave status $status, not the command's 7"
  [[ $display =~ ^:[0-9]+$ ]] || fail "the command saw no display that answered: '$display'"
  [[ ! -e /tmp/.X11-unix/X${display#:} ]] || fail "the server of scripts/xvfb CMD outlived it"
}

bench_figures_that_miss_fail() {
  local check=$root/bench/check_figures
  printf 'a 1.0 1.15\nb 0.21 3\nc 3 3\n' | "$check" || fail "figures within their targets failed"
  local row
  for row in "a 1.2 1.15" "b nan 3" "c missing 3" "d  3"; do
    if printf 'ok 1 2\n%s\n' "$row" | "$check" 2>/dev/null; then fail "the figure line '$row' passed"; fi
  done
  grep -q 'bench/check_figures' "$root/bench/run_all.sh" || fail "bench/run_all.sh does not check its figures"
  return 0
}

launch_is_timed_to_the_first_paint() {
  local map_wait=$1 painter=$2 out
  fail() { echo "harness: $*" >&2; exit 1; }
  # shellcheck source=../session/x_session.sh
  . "$root/tests/session/x_session.sh"
  start_xvfb :62 "$work/xvfb.log"
  trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf -- "$work"' EXIT
  out=$("$map_wait" --name "late painter" --settle 0 -- "$painter" 400) || fail "map_wait failed: $out"
  local paint map
  read -r _ paint _ _ _ map <<<"$out"
  # The painter sleeps from its own show, which map_wait sees a little after the
  # map: the paint is at least 400 ms after the launch, not after the map seen.
  awk -v p="$paint" -v m="$map" 'BEGIN { exit !(p >= 400 && m < 400) }' ||
    fail "mapped at $map ms, painted at $paint ms: the paint 400 ms after the map was not waited for"
}

wine_run_retries_only_the_loaders_crash() {
  command -v i686-w64-mingw32-gcc >/dev/null || fail "no MinGW-w64 compiler (Debian package gcc-mingw-w64-i686)"
  # One program, two ways to die of SIGSEGV: its stack pointer gone in main,
  # a fault of its own that Wine cannot even report, or the same in an exit
  # handler, after the program's exit, where the loader's crash comes. Each
  # run is counted in a file; a second run ends well.
  cat >"$work/crash.c" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static void Crash(void) { __asm__ volatile("movl $0, %%esp; pushl $1" ::: "memory"); }
int main(int argc, char** argv) {
  int runs = 0;
  FILE* file = fopen("runs", "r");
  if (file) {
    for (int c; (c = fgetc(file)) != EOF;) runs += c == '\n';
    fclose(file);
  }
  file = fopen("runs", "a");
  fputs("run\n", file);
  fclose(file);
  if (runs > 0 || argc < 2) return 0;
  if (strcmp(argv[1], "in_main") == 0) Crash();
  atexit(Crash);
  return 0;
}
EOF
  i686-w64-mingw32-gcc -O0 -o "$work/crash.exe" "$work/crash.c" || fail "the crashing program did not build"
  export WINEPREFIX=$work/prefix
  trap 'wineserver -k </dev/null >/dev/null 2>&1 || true; rm -rf -- "$work"' EXIT
  local row when want_status want_runs status got_runs
  for row in "in_main 139 1" "after_exit 0 2"; do
    read -r when want_status want_runs <<<"$row"
    rm -f -- "$work/runs"
    status=0
    (cd "$work" && "$root/scripts/wine-run" --prefix "$WINEPREFIX" crash.exe "$when") >"$work/out" 2>"$work/err" ||
      status=$?
    got_runs=$(wc -l <"$work/runs" 2>/dev/null || echo 0)
    ((status == want_status && got_runs == want_runs)) ||
      fail "$when: status $status after $got_runs runs, not $want_status after $want_runs: $(cat "$work/err")"
    if ((want_runs == 2)); then
      grep -q 'loader crashed' "$work/err" || fail "$when: the second run was not reported"
    fi
    ! grep -q ':trace:msvcrt:' "$work/err" || fail "$when: the C run-time's trace reached the caller"
  done
}

case ${1:-} in
  closing_line_after_a_failing_run | failing_build_does_not_stop_the_run | sandbox_without_etc_hosts | \
    sandbox_takes_its_processes_along | \
    inner_stage_needs_its_own_network | xvfb_ends_with_its_session | xvfb_takes_connections_once_started | \
    bench_figures_that_miss_fail | launch_is_timed_to_the_first_paint | wine_run_retries_only_the_loaders_crash) "$@" ;;
  *) echo "usage: ${0##*/} CASE" >&2; exit 2 ;;
esac
