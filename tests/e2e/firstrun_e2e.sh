#!/usr/bin/env bash
# End-to-end run of a first start and of the global options on its own X server: with no
# user-data folder the "Global Options" dialog appears before the main window; turning
# "DesktopIcon" and "RunAfterStartUp" on creates valid desktop entries and turning them off
# again (from "Options > Global Options...") deletes them; the start-menu entry of the first
# run is valid; switching "WindowBackgroundTexture" off repaints the open window plain at
# once; a second start shows no dialog.
# Usage: firstrun_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" firstrun-e2e xdotool python3 desktop-file-validate
rm -rf "$XDG_CONFIG_HOME/VorkleTeam"
xshot=$(dirname "$0")/xshot.py
desktop=$HOME/Desktop/Vorkle.desktop
startmenu=$XDG_DATA_HOME/applications/org.vorkle.Vorkle.desktop
autostart=$XDG_CONFIG_HOME/autostart/Vorkle.desktop

valid() { [ -f "$1" ] && desktop-file-validate "$1" >/dev/null 2>&1 && [ -z "$(desktop-file-validate "$1" 2>&1)" ]; }

absent() { [ ! -e "$1" ]; }
options_gone() { gone "Global Options"; }

# Toggles the check box of option row $2 (0 first) of the options dialog $1, then OK: a click
# on the row's label gives its check box the focus, Space toggles it. Waits for the dialog to
# close.
toggle_and_ok() {
  activate "$1"
  xdotool mousemove --window "$1" 12 $((42 + 32 * $2 + 16)) click 1
  xdotool key space Return
  wait_until 100 options_gone || fail "OK did not close the Global Options dialog"
}

"$prog" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)
dlg=$(find_window "Global Options" 150)
[ -n "$dlg" ] || fail "a first start showed no Global Options dialog"
[ -z "$(xdotool search --onlyvisible --name '^Vorkle$' 2>/dev/null)" ] || fail "the main window showed before the first-run dialog"
valid "$startmenu" || fail "the first run made no valid start-menu entry"
[ -f "$desktop" ] && fail "a desktop entry exists before it was asked for"
echo "ok: the first start asks the global options before the main window shows"

toggle_and_ok "$dlg" 1
wid=$(find_window Vorkle 100)
[ -n "$wid" ] || fail "the main window did not show after the dialog"
wait_until 50 valid "$desktop" || fail "DesktopIcon on made no valid desktop entry"
echo "ok: DesktopIcon on creates a valid desktop entry"

# "Options > Global Options..." by its access key.
global_options() {
  menu_keys o b
  find_window "Global Options" 50
}

dlg=$(global_options)
[ -n "$dlg" ] || fail "Global Options... did not open the dialog"
toggle_and_ok "$dlg" 3
wait_until 50 valid "$autostart" || fail "RunAfterStartUp on made no valid autostart entry"
grep -q '^Exec=.*-Minimized' "$autostart" || fail "the autostart entry does not start minimized"
dlg=$(global_options)
toggle_and_ok "$dlg" 1
wait_until 50 absent "$desktop" || fail "DesktopIcon off left the desktop entry"
dlg=$(global_options)
toggle_and_ok "$dlg" 3
wait_until 50 absent "$autostart" || fail "RunAfterStartUp off left the autostart entry"
echo "ok: turning them off deletes the desktop and autostart entries"

# The window background (left of the status bar) and the menu bar's empty right end: each
# shaded from top to bottom, then plain at once.
pixel() { python3 "$xshot" "$wid" "$1" "$2" | cut -d' ' -f1; }
shades() { echo "$(pixel 1 -15) $(pixel 1 -3) $(pixel -3 1) $(pixel -3 16)"; }
read -r wtop wbottom mtop mbottom <<<"$(shades)"
[ "$wtop" != "$wbottom" ] || fail "the window background shows no gradient with the texture on"
[ "$mtop" != "$mbottom" ] || fail "the menu bar shows no gradient with the texture on"
dlg=$(global_options)
toggle_and_ok "$dlg" 5
plain() { read -r wtop wbottom mtop mbottom <<<"$(shades)"; [ "$wtop" = "$wbottom" ] && [ "$mtop" = "$mbottom" ]; }
wait_until 50 plain
[ "$wtop" = "$wbottom" ] || fail "the window was not repainted plain ($wtop, $wbottom)"
[ "$mtop" = "$mbottom" ] || fail "the menu bar was not repainted plain ($mtop, $mbottom)"
echo "ok: WindowBackgroundTexture off repaints the window plain at once"

activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
start_main_window "$prog"
[ -z "$(find_window "Global Options" 20)" ] || fail "a second start showed the first-run dialog"
echo "ok: a second start shows no dialog"
