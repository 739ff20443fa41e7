#!/usr/bin/env bash
# Installs the Debian packages and locales that building, running and testing Vorkle need.
# Skips what is present; needs root (or sudo) only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang
  qt6-base-dev qt6-base-private-dev libgl-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev zlib1g-dev
  libcurl4-openssl-dev ca-certificates
  libsdl2-dev libsdl2-mixer-dev libsndfile1-dev sound-theme-freedesktop
  fonts-liberation2 fonts-dejavu-core adwaita-icon-theme
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip desktop-file-utils xdg-utils openbox x11-utils libsm-dev
  libpixman-1-dev libmuparser-dev libinih-dev
  wamerican wngerman wordnet-base
  libsqlite3-dev sqlite3 qt6-charts-dev libqt6opengl6-dev qt6-websockets-dev
  dpkg-dev lintian appstream man-db libglib2.0-bin
  locales python3
  at-spi2-core dbus dbus-daemon python3-pyatspi
)
LOCALES=(de_DE.UTF-8 cs_CZ.UTF-8 en_US.UTF-8)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Locales the tests fix per test.
for l in "${LOCALES[@]}"; do
  name=${l%.UTF-8}
  if ! locale -a 2>/dev/null | grep -qix "${name}.utf8"; then
    echo "Generating locale $l"
    as_root localedef -i "$name" -f UTF-8 "$l"
  fi
done
