#!/usr/bin/env bash
# End-to-end runs of the automatic update check at start-up on a private X server. The program
# under test is built with the web address "http://update.vorkle.test/", a name that never
# resolves; the test's own server on 127.0.0.1 is its HTTP proxy and publishes "version.txt":
# newer (the download question; "Yes" opens the archive address), equal, older, "N/A", a "+"
# suffix, a two-part version, 404, a server that never answers (the start waits at most 3 s),
# a 10 MB answer (refused, nothing kept) and an HTTP library that cannot be loaded.
# Usage: update_e2e.sh <program with the test web address> <folder with a stand-in libcurl.so.4
# that has none of its functions>. Exit 77 only without Xvfb.
set -u
prog=${1:?program path}
stub_curl=${2:?folder of the stand-in HTTP library}

. "$(dirname "$0")/xsession.sh" update-e2e xdotool python3
. "$(dirname "$0")/program_runs.sh"

data=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
log=$data/Log/Vorkle.log
ini=$data/Vorkle.ini
mkdir -p "$data"
# Every start checks (a period of 0 days).
printf '\xef\xbb\xbf[Global Options]\r\nCheckForUpdateDaysPeriod=0\r\n' >"$ini"

srv=$work/server
mkdir -p "$srv"
echo ok >"$srv/mode"
python3 "$(dirname "$0")/update_server.py" "$srv" 2>"$work/server.log" &
pids+=($!)
wait_until 100 test -s "$srv/port" || fail "the test server did not start"
export http_proxy=http://127.0.0.1:$(cat "$srv/port") no_proxy= NO_PROXY=

# A fake desktop opener records what the program asks it to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

address=http://update.vorkle.test/version.txt

# Lines the log gained since the mark, messages only, of level $1.
mark() { mark_lines=$(wc -l <"$log" 2>/dev/null || echo 0); }
new_entries() { tail -n +$((mark_lines + 1)) "$log" | tr -d '\r' | awk -F'\t' -v t="$1" '$2 == t { print $3 }'; }

# Published version $1: no question, no message at all (silent at start-up).
expect_silent() {
  printf '%s' "$1" >"$srv/version.txt"
  mark
  launch
  close_program "$1"
  [ -z "$(new_entries W)$(new_entries I | grep -v '^Started Version\|^Finished$')" ] || fail "a message for published $1"
  echo "ok: published $1 is silent at start-up"
}

# Published version $1: the warning about a newer own version.
expect_older() {
  printf '%s' "$1" >"$srv/version.txt"
  mark
  run_answering Warning Return
  new_entries W | grep -qxF "You are using newer version 1.1.47.21 that version $1 on the web!" ||
    fail "no older-version warning for published $1"
  echo "ok: published $1 warns that the own version is newer"
}

# Published version $1: the download question, answered with key $2 (Return: Yes, Escape: No).
expect_question() {
  printf '%s' "$1" >"$srv/version.txt"
  rm -f "$work/opened"
  mark
  run_answering Confirmation "$2"
}

requests_before=$(wc -l <"$srv/requests" 2>/dev/null || echo 0)
expect_question 1.1.47.22 Escape
[ ! -e "$work/opened" ] || fail "No opened something: $(cat "$work/opened")"
[ "$(wc -l <"$srv/requests")" -gt "$requests_before" ] || fail "the server got no request"
grep -qx /version.txt "$srv/requests" || fail "the request was not for /version.txt"
echo "ok: a newer build number asks, No does nothing"

expect_question 1.2 Return
wait_until 100 test -s "$work/opened"
[ "$(cat "$work/opened" 2>/dev/null)" = http://update.vorkle.test/Vorkle.zip ] || fail "Yes opened '$(cat "$work/opened" 2>/dev/null)'"
echo "ok: a newer two-part version asks, Yes opens the archive address"

expect_silent 1.1.47.21
expect_silent 1.1.47.21+
expect_older 1.1.47.20
expect_older N/A

# Failures: the warning names the reason and the address; nothing is left in the temporary folder.
temp=$XDG_RUNTIME_DIR/_Vorkle-$(id -u)
expect_failure() {
  echo "$1" >"$srv/mode"
  mark
  run_answering Warning Return
  local warning
  warning=$(new_entries W)
  echo "$warning" | grep -q "$2" || fail "the $1 warning lacks '$2': $warning"
  echo "$warning" | grep -qF ", can not receive project version from '$address'!" || fail "the $1 warning does not name the address: $warning"
  [ -z "$(ls "$temp" 2>/dev/null | grep version)" ] || fail "the $1 answer left $(ls "$temp")"
  echo "ok: $1 warns: $warning"
}
expect_failure 404 404
expect_failure big 'larger than'
expect_failure silent 'imed out'

# The silent server holds the start for at most about 3 s: from the start line to the warning.
started=$(tail -n +$((mark_lines + 1)) "$log" | grep $'\tStarted Version' | cut -f1)
warned=$(tail -n +$((mark_lines + 1)) "$log" | grep $'\tW\t' | cut -f1)
held=$(( ($(date -d "$warned" +%s%3N) - $(date -d "$started" +%s%3N)) ))
[ "$held" -le 3500 ] || fail "a server that never answers held the start for $held ms"
echo "ok: a server that never answers held the start for $held ms"

# The HTTP library is loaded on the first transfer: when it cannot be loaded, the check warns
# with the loader's reason like any other failure, sends nothing, and the program runs on.
echo ok >"$srv/mode"
printf 1.2 >"$srv/version.txt"
requests_before=$(wc -l <"$srv/requests")
mark
LD_LIBRARY_PATH=$stub_curl launch
answer Warning Return "stand-in HTTP library"
close_program "stand-in HTTP library"
warning=$(new_entries W)
echo "$warning" | grep -qF "The library libcurl.so.4 could not be loaded: " || fail "no clear warning without the HTTP library: $warning"
echo "$warning" | grep -qF ", can not receive project version from '$address'!" || fail "the warning does not name the address: $warning"
[ "$(wc -l <"$srv/requests")" -eq "$requests_before" ] || fail "a request was sent without the HTTP library"
echo "ok: without the HTTP library the check warns: $warning"
