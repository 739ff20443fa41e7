#!/usr/bin/env bash
# End-to-end runs of the log, the command line and the run statistics on a private X server:
# the log of a start and a close, "-Log=Debug", a message with line breaks on one line, the
# rotation of a 5 MiB log (and a second one on the same day), "-Exit", "/minimized",
# "-Nonsense", "-Help", a second start with "-Minimized", and the statistics of two runs.
# Usage: commandline_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" commandline-e2e xdotool xprop
. "$(dirname "$0")/program_runs.sh"

data=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
log=$data/Log/Vorkle.log
ini=$data/Vorkle.ini
# Not a first run: the user's folder exists (the first-run dialog stays out of these runs).
mkdir -p "$data"

# The log's entries of a level letter, messages only.
entries() { tr -d '\r' <"$log" | awk -F'\t' -v t="$1" '$2 == t { print $3 }'; }

# --- A start and a close: header, start line with the embedded version, end line.
launch
close_program "a plain start"
[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the log does not begin with the UTF-8 mark"
[ "$(sed -n 1p "$log" | tr -d '\r' | sed 's/^\xef\xbb\xbf//')" = $';Local Date Time\tType\tMessage' ] || fail "no header line"
grep -qP '^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\tI\tStarted Version 1\.1\.47\.21\r$' "$log" || fail "no start line with version 1.1.47.21"
grep -qP '^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\tI\tFinished\r$' "$log" || fail "no end line"
[ -z "$(entries D)" ] || fail "debug lines at the default level"
echo "ok: the log of a start and a close"

# --- "-Log=Debug" adds the debug lines of the run.
launch -Log=Debug
close_program -Log=Debug
entries D | grep -q '^UnregisterRW ' || fail "-Log=Debug wrote no debug lines"
echo "ok: -Log=Debug adds debug lines"

# --- "-Help" shows the table (lines of several lines are one log line with "\n").
run_answering Information Return -Help
entries I | grep -qF 'Parameter\tDescription\n------' || fail "the help table is not in the log as one line"
entries I | grep -qF 'Minimized\t\tMinimizes application\n' || fail "the help table lacks Minimized"
echo "ok: -Help shows the parameter table, logged on one line"

# --- "-Nonsense" warns and starts.
run_answering Warning Return -Nonsense
entries W | grep -qxF "Illegal 'Nonsense' command line parameter." || fail "no warning about -Nonsense in the log"
echo "ok: -Nonsense warns and starts"

# --- "-Exit" ends at once with exit code 0, without a window.
runs_before=$(grep -c $'\tStarted Version' "$log")
timeout 20 "$prog" -Exit >"$work/exit.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "-Exit ended with exit code $status"
[ "$(grep -c $'\tFinished' "$log")" -eq $((runs_before + 1)) ] || fail "-Exit did not end normally"
echo "ok: -Exit ends with 0"

iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# The managed window named Vorkle (one with a window-manager state), visible or not.
any_window() {
  local id
  for id in $(xdotool search --name '^Vorkle$' 2>/dev/null); do
    xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state:' && { echo "$id"; return; }
  done
}

# --- "/minimized" opens minimized.
launch /minimized
wid=
for _ in $(seq 150); do wid=$(any_window); [ -n "$wid" ] && iconic "$wid" && break; sleep 0.1; done
[ -n "$wid" ] || fail "no window with /minimized"
iconic "$wid" || fail "/minimized did not open minimized"
[ -z "$(xdotool search --onlyvisible --name '^Vorkle$' 2>/dev/null)" ] || fail "a Vorkle window is visible"
kill "$app"; wait "$app" 2>/dev/null
echo "ok: /minimized opens minimized"

# --- A second start with "-Minimized" hands its line to the first, which minimizes.
launch
wid=$(find_window Vorkle 150)
[ -n "$wid" ] || fail "no window for the second-start run"
iconic "$wid" && fail "the first window is minimized before the second start"
timeout 20 "$prog" -Minimized >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the second start ended with exit code $status instead of 1"
for _ in $(seq 100); do iconic "$wid" && break; sleep 0.1; done
iconic "$wid" || fail "the first window did not minimize on the second start's -Minimized"
kill "$app"; wait "$app" 2>/dev/null
echo "ok: a second start's -Minimized is read by the first"

# --- The run statistics of two runs.
rm -f "$ini"
total=0
for run in 1 2; do
  t0=$(date +%s%N)
  launch
  [ -n "$(find_window Vorkle 150)" ] || fail "no window in statistics run $run"
  # Each run lasts 2 s more: this wait gives the run time that the statistics must show.
  sleep 2
  close_program "statistics run $run"
  total=$((total + ($(date +%s%N) - t0) / 1000000))
done
statistic() { tr -d '\r' <"$ini" | sed -n '/^\[Statistics\]/,/^\[/p' | sed -n "s/^$1=//p"; }
[ "$(statistic RunCount)" = 2 ] || fail "RunCount is $(statistic RunCount) instead of 2"
runtime=$(statistic RunTime)
[ "$(statistic Version)" = 1.1.47.21 ] || fail "the statistics' version is $(statistic Version)"
# Each run's time lies within its wall time; the program's own start and end take a little.
[ "$runtime" -le "$total" ] && [ "$runtime" -ge $((total - 4000)) ] && [ "$runtime" -ge 4000 ] ||
  fail "RunTime $runtime does not match the two runs' $total ms"
echo "ok: RunCount=2 and RunTime=$runtime for $total ms of two runs"

# --- Rotation: a 5 MiB log moves to the dated name; a second on the same day stays and grows.
make_big() {
  { printf '\xef\xbb\xbf;Local Date Time\tType\tMessage\r\n'; head -c $((5 * 1024 * 1024)) /dev/zero | tr '\0' 'x'; printf '\r\n'; } >"$log"
}
make_big
day=$(date -r "$log" +%Y-%m-%d)
dated=$data/Log/Vorkle_$day.log
timeout 20 "$prog" -Exit >/dev/null 2>&1 || fail "the rotation run failed"
[ -f "$dated" ] || fail "the 5 MiB log did not move to $dated"
[ "$(stat -c %s "$dated")" -gt $((5 * 1024 * 1024)) ] || fail "the dated log is not the old one"
[ "$(stat -c %s "$log")" -lt 1000 ] || fail "the new log is not small"
[ "$(grep -c 'Local Date Time' "$log")" -eq 1 ] || fail "the new log has no header"
dated_sum=$(md5sum <"$dated")
make_big
timeout 20 "$prog" -Exit >/dev/null 2>&1 || fail "the second rotation run failed"
[ "$(md5sum <"$dated")" = "$dated_sum" ] || fail "the second rotation on the same day replaced the dated log"
[ "$(stat -c %s "$log")" -gt $((5 * 1024 * 1024)) ] || fail "the log did not stay in place"
entries I | tail -n 1 | grep -qx 'Finished' || fail "the kept log was not appended to"
echo "ok: a 5 MiB log is rotated to its dated name, and kept when that name is taken"
