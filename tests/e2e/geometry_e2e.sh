#!/usr/bin/env bash
# End-to-end runs of stored window places that do not fit the screen, and of the status bar:
# - a stored size far beyond the screen, of 0 or negative, and a place far off the screen: the
#   window appears on the screen at a sane size, the program stays small, and the corrected
#   place is what the settings file keeps;
# - the default window shows both status texts whole, and the last panel takes the rest of a
#   wider window.
# Usage: geometry_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" geometry-e2e xdotool xwininfo python3

xshot=$(dirname "$0")/xshot.py
folder=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
ini=$folder/Vorkle.ini
mkdir -p "$folder"

# Reads key $1 of section [fMain] from the settings file.
stored() { tr -d '\r' <"$ini" | awk -v k="$1" '/^\[/{s=($0=="[fMain]")} s && index($0,k"=")==1{print substr($0,length(k)+2); exit}'; }

# The window's place and size as the X server has it: "x y width height".
place() { xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'; }
# The rightmost column of status-bar text.
ink() { python3 "$xshot" "$wid" ink -16 -4; }
ink_settled_at_700() { steady ink && [ "$(place | cut -d' ' -f3)" = 700 ]; }

# Closes the window and waits for the exit code 0.
close_ok() {
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "$1"
}

for case in "100000 100000 40 40" "0 0 40 40" "-50 -70 40 40" "300 280 90000 -90000"; do
  read -r w h l t <<<"$case"
  printf '\xef\xbb\xbf\r\n[fMain]\r\nWindowState=wsNormal\r\nWidth=%s\r\nHeight=%s\r\nLeft=%s\r\nTop=%s\r\n' "$w" "$h" "$l" "$t" >"$ini"
  start_main_window "$prog"
  # The window manager has framed and placed the window once its place stops changing.
  wait_until 50 steady place || fail "$case: the window's place did not settle"
  read -r gx gy gw gh <<<"$reading"
  rss=$(awk '/VmRSS/{print $2}' "/proc/$app/status")
  echo "  stored ${w}x${h} at $l,$t: window ${gw}x${gh} at $gx,$gy, ${rss} KiB"
  [ "$gw" -ge 100 ] && [ "$gh" -ge 100 ] || fail "$case: window too small (${gw}x${gh})"
  [ "$gw" -le 1024 ] && [ "$gh" -le 768 ] || fail "$case: window larger than the screen (${gw}x${gh})"
  [ "$gx" -ge 0 ] && [ "$gy" -ge 0 ] && [ $((gx + gw)) -le 1024 ] && [ $((gy + gh)) -le 768 ] ||
    fail "$case: window not on the screen ($gx,$gy ${gw}x${gh})"
  [ "$rss" -lt 400000 ] || fail "$case: the program uses ${rss} KiB"
  close_ok "$case"
  sw=$(stored Width) sh=$(stored Height) sl=$(stored Left) st=$(stored Top)
  [ "$sw" -ge 100 ] && [ "$sw" -le 1024 ] && [ "$sh" -ge 100 ] && [ "$sh" -le 768 ] ||
    fail "$case: the settings keep ${sw}x${sh}"
  [ "$sl" -ge 0 ] && [ "$st" -ge 0 ] && [ "$sl" -lt 1024 ] && [ "$st" -lt 768 ] ||
    fail "$case: the settings keep the place $sl,$st"
  echo "ok: stored ${w}x${h} at $l,$t is kept as ${sw}x${sh} at $sl,$st"
done

# The default window (no stored place): panel 1's text ends where it ends in a wide window,
# and beyond the 128 pixels of a fixed panel.
rm -f "$ini"
start_main_window "$prog"
activate "$wid"
wait_until 50 steady ink || fail "the status bar did not finish painting"
ink1=$reading
timeout 5 xdotool windowsize --sync "$wid" 700 400 2>/dev/null || xdotool windowsize "$wid" 700 400
wait_until 50 ink_settled_at_700 || fail "the window was not resized to 700 pixels"
ink2=$reading
echo "  status text ends at x=$ink1 in the default window, x=$ink2 in a 700 pixels wide one"
[ "$ink2" -gt 268 ] || fail "the board text ends at x=$ink2: the last panel does not take the rest"
[ "$ink1" -eq "$ink2" ] || fail "the default window cuts the board text (x=$ink1, whole text to x=$ink2)"
close_ok "default window"
echo "ok: the status texts show whole"
