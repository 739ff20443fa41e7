#!/usr/bin/env bash
# Instructions of a whole start, per shared object: runs PROGRAM under callgrind on a private
# Xvfb (with its own HOME and XDG folders and the settings file of the start-up benchmark,
# splash on) for SECONDS (default 40), ends it with SIGTERM and prints the total and the
# objects that executed the most instructions. The count does not depend on the machine's load.
# Usage: bench/program/start_profile.sh PROGRAM [SECONDS] [ARGUMENTS...]
#   e.g. bench/program/start_profile.sh build/bin/vorkle
#        bench/program/start_profile.sh build/bin/vorkle_reference_window 40 312 281
set -u
prog=$(realpath "${1:?program}")
seconds=${2:-40}
shift $(($# < 2 ? $# : 2))
for tool in Xvfb valgrind python3; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
root=$(mktemp -d "${TMPDIR:-/tmp}/vorkle-profile.XXXXXX")
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$root"/{home,config/VorkleTeam/Vorkle,data,cache,state,runtime}
chmod 700 "$root/runtime"
printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=1\r\n\r\n[fMain]\r\nLeft=0\r\nTop=0\r\n' \
  >"$root/config/VorkleTeam/Vorkle/Vorkle.ini"
for display in $(seq 140 199); do [ -e /tmp/.X$display-lock ] || break; done
Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
env DISPLAY=:$display HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" \
    timeout -s TERM "$seconds" valgrind --tool=callgrind --callgrind-out-file="$root/out" "$prog" "$@" \
    >"$root/log" 2>&1
[ -s "$root/out" ] || { cat "$root/log" >&2; exit 1; }
# Sums the self cost of every function by its object (the cost lines after "calls=" are the
# callees' inclusive costs and are skipped).
python3 - "$root/out" <<'PY'
import collections, re, sys
names, obj, skip, sums = {}, "?", False, collections.Counter()
def name(value):
    m = re.match(r"\((\d+)\)(?: (.*))?", value)
    if not m:
        return value
    if m.group(2):
        names[m.group(1)] = m.group(2)
    return names.get(m.group(1), value)
for line in open(sys.argv[1]):
    if line.startswith("ob="):
        obj = name(line[3:].strip()).rsplit("/", 1)[-1]
    elif line.startswith("cob="):
        name(line[4:].strip())
    elif line.startswith("calls="):
        skip = True
    elif line[:1].isdigit() or line[:1] in "+-*":
        if skip:
            skip = False
        elif len(line.split()) >= 2:
            sums[obj] += int(line.split()[1])
print(f"{sum(sums.values()):>14,} instructions in all")
for obj, count in sums.most_common(12):
    print(f"{count:>14,} {obj}")
PY
