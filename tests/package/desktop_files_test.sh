#!/usr/bin/env bash
# The files a system installation gives the desktop, as the build makes them: the menu entry
# and the AppStream data validate, the manual page formats without a warning and describes
# every parameter of the program's parameter table ("vorkle --help"), and each theme icon has
# the size its folder names.
# Usage: desktop_files_test.sh PROGRAM DESKTOP_BUILD_FOLDER ICON_FOLDER
set -u
prog=${1:?program} out=${2:?desktop build folder} icons=${3:?icon folder}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

desktop-file-validate "$out/org.vorkle.Vorkle.desktop" || fail "the menu entry is not valid"
appstreamcli validate --no-net "$out/org.vorkle.Vorkle.metainfo.xml" >"$out/appstream.log" 2>&1 ||
  { cat "$out/appstream.log"; fail "the AppStream data is not valid"; }
warnings=$(man --warnings -l "$out/vorkle.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

# The parameter table: the lines after the line of dashes, name TAB description; the terminal's
# own options (--help, --version) follow it.
table=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prog" --help) || fail "vorkle --help failed"
names=$(sed -n '/^---/,$p' <<<"$table" | tail -n +2 | cut -f1 | grep -v '^--' | sed 's/ *$//')
[ -n "$names" ] || fail "vorkle --help listed no parameter"
for name in $names; do
  grep -q -- "^\.B[IR]* \\\\-$name\\b" "$out/vorkle.6" || fail "the manual page does not describe -$name"
done
for option in help version; do
  grep -q -- "^\.B \\\\-\\\\-$option$" "$out/vorkle.6" || fail "the manual page does not describe --$option"
done

for file in "$icons"/*x*/apps/org.vorkle.Vorkle.png; do
  size=$(basename "$(dirname "$(dirname "$file")")")
  read -r width height < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$file")
  [ "${width}x${height}" = "$size" ] || fail "$file is ${width}x${height}"
done
[ -f "$icons/scalable/apps/org.vorkle.Vorkle.svg" ] || fail "the scalable icon is missing"
[ "$failed" -eq 0 ] && echo "desktop files: OK"
exit "$failed"
