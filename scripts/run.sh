#!/usr/bin/env bash
# Builds Vorkle (installing what is missing) and starts the game on the user's display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vorkle needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  exit 1
fi
"$here/scripts/setup.sh"
build=${VORKLE_BUILD_DIR:-"$here/build"}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target vorkle vorkle_data
exec "$build/bin/vorkle" "$@"
