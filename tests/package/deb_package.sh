#!/usr/bin/env bash
# deb_package.sh BUILD_DIR VERSION
# Packs BUILD_DIR with CPack, installs the package with dpkg, runs the installed program, looks for
# its menu entry and icon, then removes and purges it and checks that none of its files is left.
# Whatever happens, the machine ends as it was: the package is purged on the way out.
set -euo pipefail
build=$1
version=$2
package=anywhere-lobby

skip() { echo "Skipped: $*"; exit 77; }
# dpkg's state of the package: installed, config-files, not-installed, ...
state() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || echo not-installed; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v dpkg >/dev/null || skip "dpkg is missing"
command -v cpack >/dev/null || skip "cpack is missing"
# A copy the user installed is not ours to replace or remove.
[ "$(state)" = not-installed ] || skip "$package is installed on this machine"
[ ! -e /usr/lib/$package ] && [ ! -e /usr/bin/$package ] || skip "/usr already holds an $package"

work=$(mktemp -d)
cleanup() {
  if [ "$(state)" != not-installed ]; then
    dpkg --purge "$package" >/dev/null 2>&1 || echo "could not purge $package: remove it by hand" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/${package}_${version}_amd64.deb"
[ -f "$deb" ] || fail "cpack made no $deb: $(ls "$work")"

dpkg -i "$deb" || fail "dpkg -i failed"
dpkg-query -L "$package" >"$work/files"

# The program through its link on the PATH, with no display: it answers in the terminal.
[ "$(readlink -f /usr/bin/$package)" = "/usr/lib/$package/$package" ] || fail "/usr/bin/$package does not lead to /usr/lib/$package"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 /usr/bin/$package --version) \
  || fail "/usr/bin/$package --version failed"
[ "$answer" = "Anywhere Lobby $version" ] || fail "--version answered '$answer'"
for file in GTA2LB.txt anywhere-lobby-sound.so flags/DE.gif; do
  [ -f "/usr/lib/$package/$file" ] || fail "/usr/lib/$package/$file is missing"
done

# The menu entry starts the program on the PATH and names an installed icon.
entry=/usr/share/applications/$package.desktop
[ -f "$entry" ] || fail "no menu entry $entry"
grep -qx "Exec=$package" "$entry" || fail "$entry does not start $package"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon $icon"
[ -f "/usr/share/metainfo/$package.metainfo.xml" ] || fail "no AppStream data"
[ -f "/usr/share/doc/$package/copyright" ] || fail "no copyright file"
[ -f "/usr/share/man/man1/$package.1.gz" ] || fail "no manual page"

dpkg -r "$package" >/dev/null || fail "dpkg -r failed"
dpkg --purge "$package" >/dev/null || fail "dpkg --purge failed"
[ "$(state)" = not-installed ] || fail "$package is still known to dpkg: $(state)"

# Every file the package had is gone, and so are the folders only it had.
left=""
while IFS= read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ] || [ -L "$path" ]; then
    left+="$path "
  fi
done <"$work/files"
for folder in /usr/lib/$package /usr/share/doc/$package; do
  [ ! -e "$folder" ] || left+="$folder "
done
[ -z "$left" ] || fail "left behind: $left"
echo "The package installed, ran and was removed without a trace"
