#!/bin/bash
# Runs every libFuzzer target of a fuzz build for a given number of inputs, one run each,
# with its corpus in a folder outside the repository (kept between runs, so a later round
# starts from what the earlier ones found).
#
#   fuzz/run_all.sh RUNS [BUILD_DIR] [CORPUS_DIR]
#
# BUILD_DIR defaults to build-fuzz (configured as README.md "Fuzzing" says, built first);
# CORPUS_DIR defaults to $XDG_CACHE_HOME/vorkle-fuzz (~/.cache/vorkle-fuzz). FUZZ_JOBS=2
# runs two targets at a time. The log of each target is CORPUS_DIR/<target>.log; crash
# inputs are written to CORPUS_DIR/crashes/. The exit status is 1 when any target failed.
set -u
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 RUNS [BUILD_DIR] [CORPUS_DIR]" >&2
  exit 2
fi
runs=$1
build=${2:-build-fuzz}
corpus=${3:-${XDG_CACHE_HOME:-$HOME/.cache}/vorkle-fuzz}
jobs=${FUZZ_JOBS:-1}

mapfile -t targets < <(find "$build/bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz_* programs in $build/bin: build the fuzz configuration first (README.md)" >&2
  exit 2
fi
mkdir -p "$corpus/crashes"

# One target: its own corpus folder, the given number of inputs in a single run.
run_one() {
  local program=$1 name
  name=$(basename "$program")
  mkdir -p "$corpus/$name"
  local start=$SECONDS
  "$program" -runs="$runs" -print_final_stats=1 -artifact_prefix="$corpus/crashes/$name-" \
    "$corpus/$name" >"$corpus/$name.log" 2>&1
  local status=$?
  local done
  done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$corpus/$name.log" | tail -1)
  printf '%-22s exit %d, %s inputs, %d s, log %s\n' "$name" "$status" "${done:-?}" \
    $((SECONDS - start)) "$corpus/$name.log"
  return $status
}

failed=0
running=0
for program in "${targets[@]}"; do
  run_one "$program" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ $failed -eq 0 ] && echo "all ${#targets[@]} targets ran $runs inputs without a fault" ||
  echo "some target failed: see its log and $corpus/crashes/" >&2
exit $failed
