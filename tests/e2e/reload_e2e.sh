#!/usr/bin/env bash
# End-to-end run of the change watching: once the cube file and the settings file have been
# through their first one-minute save cycle, another program changes both; when the program
# becomes active again it asks about each file, and "Yes" reloads them: the board shows the
# new cubes and the window takes the size the settings file now holds. Takes over a minute.
# Usage: reload_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" reload-e2e xdotool xclip xwininfo

folder=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
ini=$folder/Vorkle.ini
cubes=$work/cubes.csv
mkdir -p "$folder"
for _ in $(seq 16); do echo "A,A,A,A,A,A"; done >"$cubes"
printf '\xef\xbb\xbf\r\n[fMain]\r\nWindowState=wsNormal\r\nWidth=300\r\nHeight=300\r\nLeft=50\r\nTop=50\r\n\r\n[Vorkle Options]\r\nCubesFileName=%s\r\n' "$cubes" >"$ini"

start_main_window "$prog"
activate "$wid"
started=$(date +%s)

# The board as text through the menu's access keys: Alt+E, then T ("Copy Board as Text").
board() {
  clipboard_mark
  menu_keys e t
  wait_clipboard UTF8_STRING "$work/board.txt" || fail "Copy Board as Text put nothing on the clipboard"
  tr -d '\t\n' <"$work/board.txt"
}
first=$(board)
[ "$first" = "AAAAAAAAAAAAAAAA" ] || fail "the board is not dealt from the test cubes: $first"
echo "ok: board of the test cubes, copied through Alt+E, T"

# Both files go through their first save cycle a minute after the start (this wait measures
# that minute).
while [ $(($(date +%s) - started)) -lt 66 ]; do sleep 1; done
for _ in $(seq 16); do echo "Z,Z,Z,Z,Z,Z"; done >"$cubes"
sed -i 's/^Width=.*/Width=420\r/' "$ini"
touch -d '+5 seconds' "$cubes" "$ini"

# Away and back: the program becomes inactive, then active, and asks about each file. The
# toolkit counts a window that lost the focus as inactive only a while later (0.4 s), and not
# at all when it is back before: the window stays away for 1.5 s (this wait gives that time),
# and goes away and back again when no question comes (at most 3 times).
iconic() { xprop -id "$wid" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
dlg=
for _ in 1 2 3; do
  xdotool windowminimize --sync "$wid" 2>/dev/null || xdotool windowminimize "$wid"
  wait_until 50 iconic || fail "the window was not minimized"
  sleep 1.5
  activate "$wid"
  dlg=$(find_window Confirmation 80)
  [ -n "$dlg" ] && break
done
# Each question is answered, and the next looked for once it has closed.
dialog_closed() { ! xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | grep -qx "$1"; }
answered=0
for k in 1 2; do
  [ "$k" -eq 1 ] || dlg=$(find_window Confirmation 80)
  [ -n "$dlg" ] || break
  activate "$dlg"
  xdotool key Return
  wait_until 50 dialog_closed "$dlg" || fail "Return did not answer the question"
  answered=$((answered + 1))
done
[ "$answered" -eq 2 ] || fail "asked $answered times about the two changed files"
echo "ok: asked about both changed files"

reloaded_board() { now=$(board); [ "$now" = "ZZZZZZZZZZZZZZZZ" ]; }
wait_until 10 reloaded_board || fail "the cube file was not reloaded: $now"
reloaded_width() { gw=$(xwininfo -id "$wid" | awk '/^ *Width/{print $NF}'); [ "$gw" -eq 420 ]; }
wait_until 50 reloaded_width || fail "the settings file was not reloaded: the window is $gw wide, not 420"
echo "ok: Yes reloaded the cubes and the settings (window width $gw)"

activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
echo "ok: closed with exit code 0"
