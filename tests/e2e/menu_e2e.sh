#!/usr/bin/env bash
# End-to-end run of the common menu on its own X server: an opened drop-down menu shows one
# gradient from top to bottom with the window texture on and one plain colour with it off;
# "View Options File" hands the settings file to the desktop's opener (a stand-in that records
# its arguments); a failing opener brings the Retry/Ignore question, Retry opens again and
# Ignore goes on with the window still working.
# Usage: menu_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" menu-e2e xdotool python3

# The opener records each call's arguments and exits with the next code of codes.txt (0 when
# none is left).
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
code=\$(head -n 1 "$work/codes.txt" 2>/dev/null)
tail -n +2 "$work/codes.txt" >"$work/codes.next" 2>/dev/null; mv "$work/codes.next" "$work/codes.txt"
exit \${code:-0}
SH
chmod +x "$work/bin/xdg-open"
: >"$work/codes.txt"
settings=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
xshot=$(dirname "$0")/xshot.py

# Whether a drop-down other than $1 shows and $1 is gone: its window id in $id.
popup_replaced() {
  id=$(popups | grep -vx "${1:-none}" | head -n1)
  [ -n "$id" ] && ! popups | grep -qx "${1:-none}"
}
# Waits up to 5 s for a visible drop-down other than $1: its window id.
next_popup() { wait_until 50 popup_replaced "${1:-none}" && echo "$id"; }

# Opens "File" with a click, then moves right N menus, each step once the drop-down before it
# shows (a key pressed before the menu is open would be lost under load): the drop-down's id.
open_menu() {
  local menu
  activate "$wid"
  xdotool mousemove --window "$wid" 12 10 click 1
  menu=$(next_popup)
  for ((k = 0; k < $1 && ${#menu} > 0; k++)); do
    xdotool key Right
    menu=$(next_popup "$menu")
  done
  echo "$menu"
}

# Brightness (r+g+b) of a pixel of a window.
brightness() {
  local rgb
  rgb=$(python3 "$xshot" "$1" "$2" "$3" | cut -d' ' -f1)
  echo $((16#${rgb:0:2} + 16#${rgb:2:2} + 16#${rgb:4:2}))
}

# The "Help" menu (fifth) with the texture on, then off: near the top (in the separator below
# the first item, which the keyboard has selected) against the bottom, at the right edge.
menu_shades() {
  local menu
  menu=$(open_menu 4)
  [ -n "$menu" ] || fail "the Help menu did not open"
  wait_until 50 steady shades "$menu" || fail "the Help menu did not finish painting"
  read -r top bottom <<<"$reading"
  xdotool key Escape Escape
  wait_until 50 no_popups || fail "Escape did not close the Help menu"
}
# The brightness near the top of the drop-down $1 and at its bottom.
shades() { echo "$(brightness "$1" -3 26) $(brightness "$1" -3 -3)"; }

PATH="$work/bin:$PATH" start_main_window "$prog"
menu_shades
echo "texture on: top $top, bottom $bottom"
[ "$top" -gt $((bottom + 30)) ] || fail "the opened menu shows no gradient from top to bottom"
echo "ok: the opened menu shows one gradient with the texture on"

# "View Options File" in "Options" (the fourth menu), by its access key.
view_options_file() {
  menu=$(open_menu 3)
  [ -n "$menu" ] || fail "the Options menu did not open"
  xdotool key f
}
calls() { [ -f "$work/opened.txt" ] && wc -l <"$work/opened.txt" || echo 0; }
calls_reach() { [ "$(calls)" -ge "$1" ]; }
wait_calls() { wait_until 100 calls_reach "$1"; }

view_options_file
wait_calls 1 || fail "View Options File did not call the opener"
[ "$(head -n1 "$work/opened.txt")" = "file://$settings" ] || fail "the opener got $(head -n1 "$work/opened.txt"), not file://$settings"
[ -f "$settings" ] || fail "the settings file was not written before it was opened"
echo "ok: View Options File opens the settings file through the opener"

# A failing opener: Retry opens again (and succeeds), then another failure is ignored.
printf '4\n0\n3\n' >"$work/codes.txt"
view_options_file
dlg=$(find_window Error 150)
[ -n "$dlg" ] || fail "a failing opener brought no question"
activate "$dlg"
xdotool key --clearmodifiers alt+r
wait_calls 3 || fail "Retry did not open again"
[ -z "$(find_window Error 10)" ] || fail "a question came after the opener succeeded"
view_options_file
dlg=$(find_window Error 150)
[ -n "$dlg" ] || fail "the second failure brought no question"
activate "$dlg"
xdotool key --clearmodifiers alt+i
wait_until 50 gone Error || fail "Ignore did not close the question"
# Given a few seconds to call the opener again, which it must not.
wait_until 10 calls_reach 5 && fail "Ignore ran the opener again ($(calls) calls)"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "ok: a failing opener asks Retry or Ignore, Retry opens again, Ignore goes on"

# Close, switch the texture off in the settings file, start again.
activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
python3 - "$settings" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8-sig").read()
text = text.replace("WindowBackgroundTexture=1", "WindowBackgroundTexture=0").replace("WindowBackgroundTexture=-1", "WindowBackgroundTexture=0")
if "WindowBackgroundTexture=0" not in text:
    sys.exit("no WindowBackgroundTexture key in the settings file")
open(path, "w", encoding="utf-8-sig").write(text)
PY
[ $? -eq 0 ] || fail "could not switch the texture off"
PATH="$work/bin:$PATH" start_main_window "$prog"
menu_shades
echo "texture off: top $top, bottom $bottom"
[ "$top" -eq "$bottom" ] || fail "the opened menu is not plain with the texture off"
echo "ok: the opened menu is plain with the texture off"
