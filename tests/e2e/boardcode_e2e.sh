#!/usr/bin/env bash
# End-to-end runs of board codes on a private X server: a code copied with "Edit > Copy Board
# Code" on one start deals the same board (compared as "Copy Board as Text") on another start
# with a fresh home folder, for 4 x 4, 5 x 5 and 64 x 64 boards and both delivered cube sets,
# played with "-Board=CODE", through "File > Play Board Code..." (after a mistyped try, which
# brings an error and the dialog again) and handed to a running program by a second start. A
# code whose cube set no file holds is refused with a message, and the board stays.
# Usage: boardcode_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" boardcode-e2e xdotool xclip

homes=0
# A home and XDG folders never used before (the user-data folder exists, so no first-run
# dialog), with the game options $1 (lines of the "Vorkle Options" section) in its settings.
fresh_home() {
  homes=$((homes + 1))
  local base=$work/home$homes
  export HOME=$base/home XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data XDG_CACHE_HOME=$base/cache
  export XDG_STATE_HOME=$base/state XDG_RUNTIME_DIR=$base/runtime
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  data=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
  mkdir -p "$data"
  # No splash window: it would lie above the menus.
  printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[Vorkle Options]\r\n%s\r\n' "$1" >"$data/Vorkle.ini"
}

# Copies with the Edit command of access key $1 and prints the text the clipboard then holds.
copy() {
  clipboard_mark
  menu_keys e "$1"
  wait_clipboard UTF8_STRING "$work/copied.txt" || return 1
  cat "$work/copied.txt"
}

# Waits until "Copy Board as Text" gives $1 (the program may still be dealing); fails with $2.
board_is() { text=$(copy t) && [ "$text" = "$1" ]; }
expect_board() {
  text=
  wait_until 30 board_is "$1" && return 0
  printf '%s\n' "$text" | head -3 >"$work/got.txt"
  fail "$2: the board differs from the copied one (first lines: $(tr '\t\n' ' |' <"$work/got.txt"))"
}

# Ends the program with SIGTERM (no question during a game) and checks exit code 0.
stop() {
  kill -TERM "$app"
  wait_exit_ok "$1"
}

masters='CubesFileName=Cubes\English Masters.csv'
# Width|height|cube file option line|how the second start plays the code.
cases=(
  "4|4||dialog"
  "5|5|$masters|command"
  "64|64||command"
  "64|64|$masters|instance"
)
for case in "${cases[@]}"; do
  IFS='|' read -r width height cubes how <<<"$case"
  name="${width}x$height${cubes:+ Masters} by $how"

  # First start: a new game, its code and its board.
  fresh_home "Width=$width"$'\r\n'"Height=$height"$'\r\n'"$cubes"
  start_main_window "$prog"
  activate "$wid"
  xdotool key --clearmodifiers ctrl+n
  code=$(copy c) || fail "$name: Copy Board Code put nothing on the clipboard"
  [[ "$code" =~ ^${width}x$height-[0-9A-HJKMNP-TV-Z]{3}-[0-9A-HJKMNP-TV-Z]{11}$ ]] || fail "$name: '$code' is no board code"
  [ "${#code}" -le 24 ] || fail "$name: '$code' is longer than 24 characters"
  board=$(copy t) || fail "$name: Copy Board as Text put nothing on the clipboard"
  [ "$(printf '%s\n' "$board" | wc -l)" -eq "$height" ] || fail "$name: the board text has not $height lines"
  stop "$name, first start"

  # Second start, fresh home with the default options (English 1986, 4 x 4).
  fresh_home ""
  case $how in
    command)
      start_main_window "$prog" "-Board=$code"
      ;;
    dialog)
      start_main_window "$prog"
      bad=${code:0:${#code}-1}$([ "${code: -1}" = 0 ] && echo 1 || echo 0)
      menu_keys f p
      dlg=$(find_window "Play Board Code" 50)
      [ -n "$dlg" ] || fail "$name: no Play Board Code dialog"
      xdotool type --delay 20 "$bad"
      xdotool key Return
      err=$(find_window Error 50)
      [ -n "$err" ] || fail "$name: the mistyped code '$bad' brought no error"
      activate "$err"
      xdotool key Return
      dlg=$(find_window "Play Board Code" 50)
      [ -n "$dlg" ] || fail "$name: the dialog did not come back after the mistyped code"
      activate "$dlg"
      xdotool key ctrl+a
      xdotool type --delay 20 "$(printf '%s' "$code" | tr 'A-Z' 'a-z')"
      xdotool key Return
      ;;
    instance)
      start_main_window "$prog"
      timeout 30 "$prog" "-Board=$code" >"$work/second.log" 2>&1
      status=$?
      [ "$status" -eq 1 ] || fail "$name: the second start ended with $status, not 1"
      ;;
  esac
  expect_board "$board" "$name"
  echo "ok: $name: $code deals the same ${width}x$height board"
  stop "$name, second start"
  settings=$(tr -d '\r' <"$data/Vorkle.ini")
  grep -qx "Width=$width" <<<"$settings" || fail "$name: the board size option is not ${width}"
  if [ -n "$cubes" ]; then
    grep -qxF "$masters" <<<"$settings" || fail "$name: the program did not switch to English Masters"
  fi
done

# A code of a cube set that no file in the Cubes folder holds (a cube file of the user's own,
# kept elsewhere): an error naming the set, and the board stays as it was.
printf 'A,B,C,D,E,F\nG,H,J,K,M,N\n' >"$work/own.csv"
fresh_home "CubesFileName=$work/own.csv"
start_main_window "$prog"
code=$(copy c) || fail "own cubes: no code"
stop "own cubes, first start"
fresh_home ""
start_main_window "$prog"
board=$(copy t) || fail "own cubes: no board text"
timeout 30 "$prog" "-Board=$code" >"$work/second.log" 2>&1
err=$(find_window Error 100)
[ -n "$err" ] || fail "own cubes: a code of a set not in the Cubes folder brought no error"
activate "$err"
xdotool key Return
wait_until 50 gone Error || fail "own cubes: Return did not close the error"
expect_board "$board" "own cubes"
grep -qF "needs the cube set '${code:4:3}', but no cube file in the folder" "$data/Log/Vorkle.log" ||
  fail "own cubes: the log holds no message naming the set ${code:4:3}"
echo "ok: a code of a cube set not in the Cubes folder names the set and keeps the board"
stop "own cubes, second start"
