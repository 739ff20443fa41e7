#!/usr/bin/env bash
# End-to-end run of the option commands on its own X server, by keyboard. A first run started
# with a game time of 1:30 and the Masters cubes stored gives the status texts to compare with.
# Then from the defaults: "Game Time..." takes "1:30" and "2*45" (each shows the 1:30 status
# text at once) and "abc" keeps the value; "Select Cubes..." picks "English Masters.csv" in the
# file dialog (the cube count follows); "Vorkle Settings..." (Ctrl+F12) with the template
# "Masters" and Apply deals a 5x5 board, Cancel keeps it, OK with nothing changed changes
# nothing. The choices are in the settings file after closing, and the game time is shown
# again at the next start.
# Usage: options_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" options-e2e xdotool python3

settings=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
masters=$(cd "$(dirname "$prog")" && pwd)/Cubes/English\ Masters.csv
[ -f "$masters" ] || fail "no $masters beside the program"
xshot=$(dirname "$0")/xshot.py
# The status panels: the remaining time (left) and the cube and board summary (right).
panel0() { python3 "$xshot" "$wid" 0 -14 120 -2 | cut -d' ' -f1; }
panel1() { python3 "$xshot" "$wid" 128 -14 250 -2 | cut -d' ' -f1; }
whole() { python3 "$xshot" "$wid" | cut -d' ' -f1; }

# Whether $1 (a command) prints $2; whether it prints anything but $2.
prints() { [ "$($1)" = "$2" ]; }
differs() { [ "$($1)" != "$2" ]; }
# Waits up to 5 s for $1 (a command) to print $2.
wait_for() { wait_until 50 prints "$1" "$2"; }

# Waits for the dialog titled $1 and gives it the focus; its id in $dlg.
dialog() {
  dlg=$(find_window "$1" 50)
  [ -n "$dlg" ] || fail "no dialog \"$1\" appeared"
  activate "$dlg"
}

close_program() {
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "closing"
}

# --- The run with 1:30 and the Masters cubes stored: the status texts to compare with. Window
# backgrounds are plain (no texture), so that two runs paint the same pixels.
mkdir -p "$(dirname "$settings")"
plain='[Global Options]\r\nWindowBackgroundTexture=0\r\n'
printf "\xef\xbb\xbf\r\n$plain[Vorkle Options]\r\nGameTime=90000\r\nCubesFileName=%s\r\n" "$masters" >"$settings"
start_main_window "$prog"
activate "$wid"
wait_until 50 steady whole || fail "the window did not finish painting"
want0=$(panel0)
want1=$(panel1)
close_program

# --- From the defaults.
printf "\xef\xbb\xbf\r\n$plain" >"$settings"
start_main_window "$prog"
activate "$wid"
wait_until 50 steady whole || fail "the window did not finish painting"
[ "$(panel0)" != "$want0" ] || fail "the default game time shows as 1:30"
[ "$(panel1)" != "$want1" ] || fail "the default cubes show as the Masters cubes"

for typed in 1:30 2*45; do
  menu_keys o t
  dialog "Game Time"
  xdotool key ctrl+a
  xdotool type --delay 30 "$typed"
  xdotool key Return
  wait_for panel0 "$want0" || fail "Game Time \"$typed\" did not show 1:30 in the status bar"
  echo "ok: game time \"$typed\" shows 1:30"
done
menu_keys o t
dialog "Game Time"
xdotool key ctrl+a
xdotool type --delay 30 "abc"
xdotool key Return
wait_until 50 gone "Game Time" || fail "Return did not close the time dialog"
[ "$(panel0)" = "$want0" ] || fail "\"abc\" lost the game time"
echo "ok: \"abc\" keeps 1:30"

# The game time persists to the next start.
close_program
tr -d '\r' <"$settings" | grep -qxF 'GameTime=90000' || fail "settings file lacks GameTime=90000"
start_main_window "$prog"
activate "$wid"
wait_for panel0 "$want0" || fail "the next start does not show the game time 1:30"
echo "ok: 1:30 kept for the next start"

menu_keys o c
dialog "Cubes File Name"
xdotool key ctrl+a
xdotool type --delay 20 "$masters"
xdotool key Return
wait_for panel1 "$want1" || fail "Select Cubes did not show the Masters cube count"
echo "ok: the Masters cubes are chosen"

# The template "Masters" (the last) applied with Apply, then Cancel: a 5x5 board stays.
before1=$(panel1)
activate "$wid"
xdotool key --clearmodifiers ctrl+F12
dialog "Vorkle Settings"
xdotool key alt+t End alt+a
wait_until 50 differs panel1 "$before1" || fail "Apply of the template Masters did not change the board"
xdotool key Escape
wait_until 50 gone "Vorkle Settings" || fail "Escape did not close the options dialog"
after1=$(panel1)
[ "$after1" != "$before1" ] || fail "Cancel after Apply undid the board"
echo "ok: template Masters applied, Cancel keeps it"

# OK with nothing changed changes nothing: not even a new deal (the window is watched for a
# second after the dialog closed: this wait measures that nothing comes).
activate "$wid"
wait_until 50 steady whole || fail "the window did not finish painting"
board=$(whole)
xdotool key --clearmodifiers ctrl+F12
dialog "Vorkle Settings"
xdotool key Return
wait_until 50 gone "Vorkle Settings" || fail "Return did not close the options dialog"
activate "$wid"
wait_until 50 steady whole
sleep 1
[ "$(whole)" = "$board" ] || fail "OK with nothing changed changed the window"
echo "ok: OK with nothing changed changes nothing"

close_program
for line in 'GameTime=180000' 'CubesFileName=Cubes\English Masters.csv' 'Width=5' 'Height=5'; do
  tr -d '\r' <"$settings" | grep -qxF "$line" || fail "settings file lacks $line"
done
echo "ok: the choices are kept in the settings file"
