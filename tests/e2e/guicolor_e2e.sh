#!/usr/bin/env bash
# End-to-end run of "GUI Settings..." with the colour dialog, on its own X server: the "..." of
# "Cube Background" opens the colour dialog, a colour typed into its RGB field repaints the
# board's tiles at once, and Cancel in the colour dialog gives them their old colour again.
# Cancel then closes the options dialog, and the settings file keeps the old colour.
# The dialogs are moved to the right edge of the screen, clear of the board's left half that
# is compared.
# Usage: guicolor_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" guicolor-e2e xdotool python3

settings=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
xshot=$(dirname "$0")/xshot.py

# Whether $1 (a command) prints $2 (or, with "!", anything but $3).
prints() { if [ "$1" = "!" ]; then [ "$($2)" != "$3" ]; else [ "$($1)" = "$2" ]; fi; }
# Waits up to 10 s for $1 (a command) to print $2 (or, with "!", anything but $3).
wait_for() { wait_until 100 prints "$@"; }

# Waits for the window titled $1, moves it to the right edge of the screen and gives it the
# focus; its id in $found.
window_right() {
  found=$(find_window "$1" 100)
  [ -n "$found" ] || fail "no window \"$1\" appeared"
  local width
  width=$(xdotool getwindowgeometry "$found" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  xdotool windowmove --sync "$found" $((1024 - width - 4)) 0 2>/dev/null || xdotool windowmove "$found" $((1024 - width - 4)) 0
  activate "$found"
}

# Plain window backgrounds, the default colours, the main window in the top-left corner.
mkdir -p "$(dirname "$settings")"
printf '\xef\xbb\xbf\r\n[Global Options]\r\nWindowBackgroundTexture=0\r\n\r\n[fMain]\r\nLeft=0\r\nTop=0\r\n' >"$settings"
start_main_window "$prog"
activate "$wid"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
read -r win_w win_h <<<"$geometry"
[ -n "$win_w" ] || fail "no size of the main window"
# The colour most pixels of the window's left half have between the menu bar and the status
# bar: that of the tiles (the background around them is dithered).
board() { python3 "$xshot" "$wid" common 0 40 $((win_w / 2)) $((win_h - 40)); }
wait_until 50 steady board || fail "the board did not finish painting"
shown=$(board)

# "G&UI Settings..." of the "&Options" menu.
menu_keys o u
window_right "GUI Settings"
options=$found
# The board as it shows while the main window is not the active one.
wait_until 50 steady board || fail "the board did not finish painting"
before=$(board)
# The "..." of the second row (Cube Background): 8 pixels right of the editor, which ends at
# 262, in the row from 42 + 32.
xdotool mousemove --window "$options" 280 84 click 1
window_right "Cube Background"
color=$found
xdotool key ctrl+a
xdotool type --delay 40 "255"
wait_for ! board "$before" || fail "the colour typed in the colour dialog did not repaint the board"
changed=$(board)
echo "ok: the tiles take the colour at once"

xdotool key Escape
wait_for board "$before" || fail "Cancel in the colour dialog did not give the tiles their old colour"
[ -z "$(find_window 'Cube Background' 5)" ] || fail "Escape did not close the colour dialog"
[ "$changed" != "$before" ] || fail "no change was seen"
echo "ok: Cancel gives the old colour back"

activate "$options"
xdotool key Escape
wait_until 50 gone "GUI Settings" || fail "Escape did not close the options dialog"
activate "$wid"
wait_for board "$shown" || fail "the board is not as before once the options dialog closed"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
if tr -d '\r' <"$settings" | grep -q '^CubeBackground=255$'; then fail "the cancelled colour was saved"; fi
echo "ok: the settings file keeps the old colour"
