# Shared start of the end-to-end scripts, sourced with the tools the script needs:
#   . xsession.sh NAME TOOL...
# Skips (exit 77) when Xvfb is not installed, fails when another tool is missing, makes a
# private work folder with its own HOME and XDG folders, starts Xvfb on a free display and
# openbox, and stops everything started (the $pids list) and removes the folder on exit.
# Gives: $work, $pids, fail MESSAGE, wait_until TENTHS COMMAND..., find_window TITLE TENTHS,
# steady COMMAND..., shown TITLE, gone TITLE, activate WINDOW, start_main_window COMMAND..., popups, no_popups,
# menu_keys MENU KEY..., clipboard_mark, wait_clipboard TARGET FILE, start_game, wait_exit_ok NAME.
# Every wait is a wait for a condition with a time limit, so that a loaded machine only makes
# a run slower; a fixed sleep is left only where a script measures time, and says so.

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
for tool in openbox xprop "${@:2}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorkle-$1.XXXXXX")
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" | tail -20
  exit 1
}

# Private folders: nothing is shared with the user or with parallel runs.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The program has run on this account before (its user-data folder exists), so no first-run
# dialog appears; a test of the first run removes the folder.
mkdir -p "$XDG_CONFIG_HOME/VorkleTeam/Vorkle"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# Sounds go to SDL's silent driver, never to the machine's speakers (a script that listens
# chooses the disk driver itself).
export SDL_AUDIODRIVER=dummy
# The program speaks the desktop's language: the scripts look for English texts.
unset LC_ALL LC_MESSAGES
export LANG=C.UTF-8

# A time limit of $1 tenths of a second as the waits use it: times E2E_WAIT_SCALE (3 unless
# set), since a loaded machine starts windows and answers X requests several times slower.
scaled_tenths() { echo $(($1 * ${E2E_WAIT_SCALE:-3})); }

# Runs COMMAND... every tenth of a second until it succeeds, at most $1 scaled tenths of a
# second (a met condition ends the wait at once); the status is that of the last try.
wait_until() {
  local tenths k
  tenths=$(scaled_tenths "$1")
  shift
  for ((k = 1; k < tenths; k++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# A free display number, chosen by the server itself; the screen is 1024 x 768 unless the
# script sets $screen (for example 1280x1024x24) before sourcing this file.
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# The window manager is ready once it has announced itself on the root window. One that ended
# before that (seen once under load) is started a second time before the script gives up.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_running_or_ready() { wm_ready || ! kill -0 "$wm" 2>/dev/null; }
for _ in 1 2; do
  openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  wm=$!
  pids+=($wm)
  wait_until 100 wm_running_or_ready
  if wm_ready || kill -0 "$wm" 2>/dev/null; then break; fi
done
wm_ready || fail "openbox did not start: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')"

# The id of the visible window whose title is exactly $1, waiting up to $2 tenths of a second
# while the program started as $app runs; empty when none appears.
find_window() {
  local id=
  for _ in $(seq "$(scaled_tenths "$2")"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}

# Whether two readings of COMMAND... a fifth of a second apart agree (what it reads has
# finished changing, a window has finished painting); the last reading in $reading.
steady() {
  local first
  first=$("$@")
  sleep 0.2
  reading=$("$@")
  [ "$reading" = "$first" ]
}

# Whether a visible window is titled exactly $1; whether none is.
shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
gone() { ! shown "$1"; }

# Gives the window $1 the focus through the window manager.
activate() { timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$1"; }

# Starts COMMAND... in the background as $app (its output in $work/program.log) and waits for
# the program's main window: its id in $wid, or the script fails. The splash window (titled
# with the name and version), which lies above the main window for up to 3.5 s, is waited out.
start_main_window() {
  "$@" >"$work/program.log" 2>&1 &
  app=$!
  pids+=($app)
  wid=$(find_window Vorkle 150)
  [ -n "$wid" ] || fail "no window named Vorkle appeared"
  wait_until 150 splash_gone
}
splash_gone() { [ -z "$(xdotool search --onlyvisible --name '^Vorkle [0-9]' 2>/dev/null)" ]; }

# The ids of the visible windows of the program started as $app other than its main window
# $wid: its open drop-down menus and dialogs.
popups() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "${wid:-none}"; }
more_popups_than() { [ "$(popups | wc -l)" -gt "$1" ]; }
no_popups() { [ -z "$(popups)" ]; }

# Chooses a command of the main window's menu bar by access keys: Alt+$1 opens the menu, and
# the keys $2... are pressed once its drop-down shows (a key pressed before that would be lost
# under load).
menu_keys() {
  local before
  activate "$wid"
  before=$(popups | wc -l)
  xdotool key --clearmodifiers "alt+$1"
  wait_until 50 more_popups_than "$before" || fail "Alt+$1 opened no menu"
  if [ $# -gt 1 ]; then xdotool key "${@:2}"; fi
}

# The clipboard as another program reads it, in the target $1 (UTF8_STRING, image/png), into
# the file $2; fails while it holds nothing of that target or the test's own mark.
clipboard_mark_text=vorkle-e2e-mark
read_clipboard() {
  timeout 5 xclip -o -selection clipboard -t "$1" >"$2" 2>/dev/null && [ -s "$2" ] &&
    [ "$(head -c ${#clipboard_mark_text} "$2")" != "$clipboard_mark_text" ]
}
clipboard_holds_mark() {
  [ "$(timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)" = "$clipboard_mark_text" ]
}
# Takes the clipboard with a mark of the test's own, so that wait_clipboard sees the next copy
# even when it copies the same as the one before.
clipboard_mark() {
  printf '%s' "$clipboard_mark_text" | xclip -selection clipboard -i >/dev/null 2>&1
  wait_until 50 clipboard_holds_mark || fail "the clipboard could not be marked"
}
# Waits up to 10 s for a copy after the last clipboard_mark: the clipboard in target $1 into
# the file $2.
wait_clipboard() { wait_until 100 read_clipboard "$1" "$2"; }

# Presses Ctrl+N in the main window and waits up to 10 s for the game to show: the window's
# pixels change (the veil goes, the countdown begins). For steps that do not reach the program
# as X events after the key (signals, a session manager), which need the game to run already.
window_pixels() { python3 "$(dirname "${BASH_SOURCE[0]}")/xshot.py" "$wid" | cut -d' ' -f1; }
pixels_differ() { [ "$(window_pixels)" != "$1" ]; }
start_game() {
  local before
  activate "$wid"
  wait_until 50 steady window_pixels
  before=$reading
  xdotool key --clearmodifiers ctrl+n
  wait_until 100 pixels_differ "$before" || fail "Ctrl+N showed no game"
}

# Waits up to 30 s for the program started as $app to end; fails (naming $1) unless it ended
# with exit code 0.
app_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_exit_ok() {
  wait_until 300 app_ended || fail "$1: the program did not end"
  wait "$app"
  local status=$?
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
}
