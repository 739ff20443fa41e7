#!/usr/bin/env bash
# Installs the Debian package on this machine and checks it as a user would meet it, then
# removes it again (also when a check fails): apt-get installs it with its dependencies; the
# program in /usr/games starts under Xvfb with a fresh home, finds its cube sets in
# /usr/share/games/vorkle (the copied board holds letters, not "?"), writes its log and ends
# with 0 on "-Exit"; the menu entry and the icon are found by the desktop's lookup rules below
# $XDG_DATA_DIRS, and the entry starts the program; "man vorkle" finds the manual page;
# "dpkg -r" leaves none of the package's files, and purging leaves the user's files alone.
# Needs root. Usage: install_test.sh PACKAGE.deb
set -u
deb=$(realpath "${1:?package file}")
here=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "FAIL: installing a package needs root"; exit 1; }

. "$here/tests/e2e/xsession.sh" package xdotool xclip gio man apt-get
passed=0
failed=0
check() {  # check NAME COMMAND...: runs one check and counts it
  if "${@:2}"; then
    passed=$((passed + 1))
    echo "ok: $1"
  else
    failed=$((failed + 1))
    echo "FAILED: $1"
  fi
}

remove_package() { dpkg-query -W vorkle >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive dpkg -P vorkle >/dev/null; }
# xsession.sh's cleanup stops the X session; the package goes too, whatever happened.
trap 'remove_package; cleanup' EXIT
remove_package

installed() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; return 1; }
  dpkg-query -L vorkle >"$work/files"
  [ -x /usr/games/vorkle ] && [ -d /usr/share/games/vorkle/Cubes ]
}
check "the package installs with its dependencies" installed || exit 1

# Starts the installed program, copies the board as text and ends it with "-Exit".
board_from_installed() {
  start_main_window /usr/games/vorkle
  activate "$wid"
  local text=
  # Edit > Copy Board as Text, until the clipboard holds the board.
  for _ in $(seq 20); do
    xdotool key --clearmodifiers alt+e
    sleep 0.3
    xdotool key t
    text=$(timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)
    [ -n "$text" ] && break
    sleep 0.5
  done
  echo "$text" >"$work/board.txt"
  /usr/games/vorkle -Exit >/dev/null 2>&1
  wait_exit_ok "installed program"
  [ -n "$text" ] && ! grep -q '?' <<<"$text" && grep -q '[A-Za-z]' <<<"$text"
}
check "the program deals a board from the installed cube sets" board_from_installed
log=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Log/Vorkle.log
check "the program writes its log in the user's folder" test -s "$log"

exit_at_once() {
  /usr/games/vorkle -Exit >"$work/exit.log" 2>&1
}
check "-Exit ends the installed program with 0" exit_at_once

# The desktop's lookup: the first applications/<id>.desktop below $XDG_DATA_DIRS, and its
# icon in the hicolor theme below the same folders.
entry=
icon=
look_up() {
  local dir
  IFS=: read -ra dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
  for dir in "${dirs[@]}"; do
    [ -z "$entry" ] && [ -f "$dir/applications/org.vorkle.Vorkle.desktop" ] && entry=$dir/applications/org.vorkle.Vorkle.desktop
  done
  [ -n "$entry" ] || return 1
  local name
  name=$(sed -n 's/^Icon=//p' "$entry")
  for dir in "${dirs[@]}"; do
    for file in "$dir"/icons/hicolor/48x48/apps/"$name".png "$dir"/icons/hicolor/scalable/apps/"$name".svg; do
      [ -z "$icon" ] && [ -f "$file" ] && icon=$file
    done
  done
  [ -n "$icon" ] && desktop-file-validate "$entry"
}
check "the menu entry and its icon are found below \$XDG_DATA_DIRS" look_up

launch_entry() {
  gio launch "$entry" >"$work/launch.log" 2>&1 || { cat "$work/launch.log"; return 1; }
  local id=
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^Vorkle$' 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "  no window appeared"; return 1; }
  # As start_main_window does: the start is over once the splash window (titled with the name
  # and version) has gone.
  for _ in $(seq 150); do
    [ -z "$(xdotool search --onlyvisible --name '^Vorkle [0-9]' 2>/dev/null)" ] && break
    sleep 0.1
  done
  # A second start hands "-Exit" to the running program, whose window then goes.
  /usr/games/vorkle -Exit >/dev/null 2>&1
  for _ in $(seq 150); do
    [ -z "$(xdotool search --onlyvisible --name '^Vorkle$' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  echo "  the window stayed after -Exit"
  return 1
}
check "the menu entry starts the program" launch_entry
check "man finds the manual page" sh -c 'man -w vorkle | grep -q "/usr/share/man/man6/vorkle.6"'
check "the installed AppStream data is valid" appstreamcli validate --no-net /usr/share/metainfo/org.vorkle.Vorkle.metainfo.xml

removed_clean() {
  DEBIAN_FRONTEND=noninteractive dpkg -r vorkle >/dev/null || return 1
  local left=0 f
  while IFS= read -r f; do
    # Folders the package shares with others (/usr, /usr/share/...) stay.
    if [ -e "$f" ] && [ ! -d "$f" ]; then echo "  left behind: $f"; left=1; fi
    if [ -d "$f" ] && [[ "$f" == */vorkle* ]]; then echo "  folder left behind: $f"; left=1; fi
  done <"$work/files"
  [ "$left" -eq 0 ]
}
check "dpkg -r leaves none of the package's files" removed_clean
purge_keeps_user_files() {
  # Without configuration files the package is gone after removing; purge it where it is not.
  if dpkg-query -W vorkle >/dev/null 2>&1; then DEBIAN_FRONTEND=noninteractive dpkg -P vorkle >/dev/null || return 1; fi
  ! dpkg-query -W vorkle >/dev/null 2>&1 && test -s "$log" && test -s "$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini"
}
check "purging leaves the user's files alone" purge_keeps_user_files

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
