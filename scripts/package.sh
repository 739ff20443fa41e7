#!/usr/bin/env bash
# Builds the Debian package build/vorkle_<version>_<architecture>.deb from a Release build
# (installing the Debian packages that are missing first) and checks it: lintian finds no
# error, the AppStream data and the menu entry validate, the manual page formats without a
# warning. Lintian's warnings are printed; the script fails on errors only.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build=${VORKLE_BUILD_DIR:-"$here/build"}
release=$build/package

# Debian's hardening and reproducibility flags, as its own package builds pass them.
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
# Warnings are not errors here: GCC 12 gives false -Wrestrict warnings on string
# concatenation at -O3 (the test build, which CI runs with warnings as errors, is -O2).
cmake -S "$here" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORKLE_TESTS=OFF -DVORKLE_BENCH=OFF -DVORKLE_WERROR=OFF
cmake --build "$release" -j "$(nproc)"
(cd "$release" && cpack -G DEB -B "$release/cpack")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
deb=$build/vorkle_${version}_$(dpkg --print-architecture).deb
mv "$release/cpack/$(basename "$deb")" "$deb"
rm -rf "$release/cpack/_CPack_Packages"

echo "Checking $deb"
lintian --fail-on error --info --display-info "$deb"
appstreamcli validate --no-net "$release/desktop/org.vorkle.Vorkle.metainfo.xml"
desktop-file-validate "$release/desktop/org.vorkle.Vorkle.desktop"
warnings=$(man --warnings -l "$release/desktop/vorkle.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; echo "The manual page has warnings." >&2; exit 1; }
dpkg-deb -I "$deb"
echo "Built $deb"
