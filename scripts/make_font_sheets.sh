#!/usr/bin/env bash
# Builds the glyph-sheet drawer and writes the raster-font sheets into data/Graphics.
# Needs qt6-base-dev, fonts-dejavu-core and fonts-liberation2 (scripts/setup.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$work/make_font_sheets" "$root/scripts/make_font_sheets.cpp" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_font_sheets" "$root/data/Graphics"
