# shellcheck shell=bash
# What every script of the project shares, sourced first: the tree's root,
# its name in messages, a fixed UTF-8 locale for those that want one, package
# installation as root or through sudo, and the one way to wait for a
# condition. Sets no shell options: each script keeps its own.
#
#   root            the source tree
#   log MESSAGE     "NAME: MESSAGE" on stderr (NAME: the running script's)
#   die MESSAGE     log, then exit 1 (or $die_status)
#   utf8_locale     LANG=C.UTF-8 and no LC_ALL/LC_CTYPE: the tests type and
#                   read Russian text, and a fresh machine may name no locale
#   as_root CMD     CMD as root: directly when root, else through sudo -n
#                   (never prompting); fails saying so without either
#   wait_for SECONDS WHAT CMD...
#                   runs CMD every 20 ms until it succeeds; after SECONDS
#                   fails, saying on stderr that WHAT did not come about
#   process_gone PID
#                   whether process PID has ended (a CMD for wait_for)
#   on_exit CMD     CMD as this shell's EXIT trap, run by this shell alone:
#                   a child forked for a background command holds the
#                   parent's traps until it execs, so one ended by its PID in
#                   that moment would run the parent's clean-up (delete its
#                   work directory, stop its X server) while the parent goes on

# shellcheck disable=SC2034  # used by the scripts that source this
root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd -P)
script_name=$(basename -- "$0")

log() {
  printf '%s: %s\n' "$script_name" "$*" >&2
}

die() {
  log "$*"
  exit "${die_status:-1}"
}

utf8_locale() {
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo -n "$@"
  else
    log "need root or sudo for: $*"
    return 1
  fi
}

wait_for() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
  until "$@"; do
    if ((${EPOCHREALTIME//[!0-9]/} >= deadline)); then
      log "timed out after ${seconds} s waiting for $what"
      return 1
    fi
    sleep 0.02
  done
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

on_exit() {
  _on_exit_owner=$BASHPID
  # shellcheck disable=SC2064  # CMD is the caller's, evaluated when the trap runs
  trap "if ((BASHPID == _on_exit_owner)); then $1; fi" EXIT
}
