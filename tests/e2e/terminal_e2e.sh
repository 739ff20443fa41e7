#!/usr/bin/env bash
# The program asked from a terminal without any display: "--help" and "--version" print to
# standard output and end with 0 without touching the settings folder; any other start says in
# one line on standard error that it needs a display and ends with 1 (never an abort).
# Usage: terminal_e2e.sh <program>.
set -u
prog=${1:?program path}

work=$(mktemp -d "${TMPDIR:-/tmp}/vorkle-terminal.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  for f in out err; do [ -s "$work/$f" ] && sed "s/^/  $f: /" "$work/$f" | head -20; done
  exit 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export LANG=C.UTF-8

# run [ENV=VALUE...] -- ARGUMENT...: the program's exit code, its output in $work/out and $work/err.
run() {
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  env "${env[@]}" timeout 20 "$prog" "$@" >"$work/out" 2>"$work/err"
}

for option in --help "-Log=Debug --help"; do
  # shellcheck disable=SC2086
  run -- $option
  status=$?
  [ "$status" -eq 0 ] || fail "$option ended with $status instead of 0"
  [ ! -s "$work/err" ] || fail "$option wrote to standard error"
  head -n1 "$work/out" | grep -q '^Usage: vorkle ' || fail "$option printed no usage line"
  for param in Log Board Help Minimized Exit --help --version; do
    grep -qE "^$param"$'\t' "$work/out" || fail "$option does not list $param"
  done
  grep -qF 'Logging level: Log[' "$work/out" || fail "$option lacks the Log parameter's description"
done
echo "ok: --help prints the parameter table and ends with 0"

run -- --version
status=$?
[ "$status" -eq 0 ] || fail "--version ended with $status"
[ "$(cat "$work/out")" = "Vorkle 1.1.47.21" ] || fail "--version printed '$(cat "$work/out")'"
echo "ok: --version prints 'Vorkle 1.1.47.21'"

[ -z "$(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1 2>/dev/null)" ] ||
  fail "--help or --version wrote files: $(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1 | head -3)"
echo "ok: --help and --version leave the settings folder untouched"

# Without a display: each start ends with 1 and one line that names what is missing.
check_no_display() {
  local what=$1 expected=$2
  shift 2
  run "$@"
  status=$?
  [ "$status" -eq 1 ] || fail "$what ended with $status instead of 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what wrote $(wc -l <"$work/err") lines to standard error"
  grep -q "^vorkle: cannot open a window: .*$expected" "$work/err" || fail "$what said: $(cat "$work/err")"
}
check_no_display "a plain start" "neither DISPLAY nor WAYLAND_DISPLAY" --
check_no_display "-Board=X" "neither DISPLAY nor WAYLAND_DISPLAY" -- -Board=X
check_no_display "-Help" "neither DISPLAY nor WAYLAND_DISPLAY" -- -Help
check_no_display "QT_QPA_PLATFORM=xcb" "DISPLAY environment variable" QT_QPA_PLATFORM=xcb --
check_no_display "-platform xcb" "DISPLAY environment variable" -- -platform xcb
check_no_display "QT_QPA_PLATFORM=wayland" "WAYLAND_DISPLAY environment variable" QT_QPA_PLATFORM=wayland --
echo "ok: without a display a start says so in one line and ends with 1"

# A platform without a display server still runs: "-Exit" ends it normally (not a first run,
# whose dialog would wait for an answer).
mkdir -p "$XDG_CONFIG_HOME/VorkleTeam/Vorkle"
run QT_QPA_PLATFORM=offscreen -- -Exit
status=$?
[ "$status" -eq 0 ] || fail "-Exit on the offscreen platform ended with $status"
echo "ok: the offscreen platform needs no display"
