# Shared start of the end-to-end scripts, sourced with the tools the script needs:
#   . xsession.sh NAME TOOL...
# Skips (exit 77) when Xvfb is not installed, fails when another tool is missing, makes a
# private work folder with its own HOME and XDG folders, starts Xvfb on a free display and
# openbox, and stops everything started (the $pids list) and removes the folder on exit.
# Gives: $work, $pids, fail MESSAGE, find_window TITLE TENTHS, activate WINDOW,
# start_main_window COMMAND..., wait_exit_ok NAME.

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
for tool in openbox "${@:2}"; do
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

# A free display number, chosen by the server itself; the screen is 1024 x 768 unless the
# script sets $screen (for example 1280x1024x24) before sourcing this file.
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The id of the visible window whose title is exactly $1, waiting up to $2 tenths of a second
# while the program started as $app runs; empty when none appears.
find_window() {
  local id=
  for _ in $(seq "$2"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}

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
  for _ in $(seq 150); do
    [ -z "$(xdotool search --onlyvisible --name '^Vorkle [0-9]' 2>/dev/null)" ] && break
    sleep 0.1
  done
}

# Waits up to 15 s for the program started as $app to end; fails (naming $1) unless it ended
# with exit code 0.
wait_exit_ok() {
  for _ in $(seq 150); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "$1: the program did not end"
  wait "$app"
  local status=$?
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
}
