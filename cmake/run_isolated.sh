#!/usr/bin/env bash
# Runs one test executable with HOME and every XDG folder in a fresh private folder,
# so no test reads or writes the real user's settings.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vorkle-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root"
"$@"
