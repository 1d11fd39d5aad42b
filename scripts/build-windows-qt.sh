#!/usr/bin/env bash
# Builds Qt for Windows x86_64 (MinGW-w64, posix threads) from Debian's own qt6-base source, the
# same version as the Linux Qt installed here, whose moc/rcc/uic the cross build uses. Only what
# the lobby needs is built: Core, Gui, Widgets, Network and Test, shared, release, TLS through
# Schannel.
#
# The result goes into a cache folder named after the version and a key made of the configure
# options, the patch and the toolchain file, so that changing any of them builds a new Qt:
#   ${XDG_CACHE_HOME:-~/.cache}/anywhere-lobby/qt-6.4.2-mingw64-<key>
# A cache counts as complete only once its record file is there: Qt is installed into a folder
# beside it that is renamed into place at the very end.
#
# Usage: scripts/build-windows-qt.sh [-j N] [--print-prefix]
#   -j N            parallel build jobs (default: the number of cores)
#   --print-prefix  print where the cache is and whether it is complete; exit 0 if it is, 1 if
#                   not; builds nothing
# The cache path is always the last line of stdout:  qt=$(scripts/build-windows-qt.sh | tail -1)
# Progress goes to stderr. The work (source, build tree, one log per step) happens in
# $LOBBY_QT_WORK, by default /tmp/anywhere-lobby-qt-<key>; it is removed on success and kept on
# failure, and running the script again resumes from the last finished step (a configured build
# tree carries on building).
set -euo pipefail

readonly qt_version=6.4.2
readonly host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
readonly mingw=x86_64-w64-mingw32

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readonly root
readonly patch_file=$root/scripts/windows-qt/qwindowsintegration-direct2d.patch
readonly toolchain_src=$root/cmake/mingw-w64-x86_64.cmake

# What the lobby needs from Qt and nothing more. The tablet and Android deployment features are
# off because Debian's source leaves out the tablet library the Windows plugin needs and Debian's
# cross-build patch turns the Android tool on; Direct2D is off because it is the heaviest part of
# Qt Gui on Windows and the lobby draws with the raster engine (see the patch for what that needs).
configure_opts=(
  -release -shared
  -xplatform win32-g++
  -qt-host-path /usr
  -nomake examples -nomake tests
  -no-pkg-config
  -qt-zlib -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-icu -no-dbus -no-opengl -no-zstd
  -schannel -no-openssl
  -no-feature-sql -no-feature-xml -no-feature-printsupport -no-feature-concurrent
  -no-feature-tabletevent -no-feature-androiddeployqt -no-feature-direct2d
)
cmake_opts=(
  "-DQT_HOST_PATH_CMAKE_DIR=$host_cmake_dir"
)

log() { printf '[build-windows-qt] %s\n' "$*" >&2; }
die() {
  log "error: $*"
  exit 1
}
usage() { sed -n '/^# Usage:/,/^set -euo/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; }

jobs=$(nproc)
print_prefix=false
while (($#)); do
  case $1 in
    -j) (($# >= 2)) || die "-j needs a number"; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --print-prefix) print_prefix=true; shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage; die "unknown option: $1" ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "-j wants a positive number, not '$jobs'"

# The Windows Qt is built from exactly the Debian version of the Linux Qt here: the cross build
# runs the Linux Qt's tools, which must match the Qt they generate code for.
deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  die "qt6-base-dev is not installed (scripts/install-deps.sh installs it)"
upstream=${deb_version#*:}
upstream=${upstream%-*}
upstream=${upstream%%+*}
[[ $upstream == "$qt_version" ]] ||
  die "the installed Linux Qt is $deb_version, this script builds the Windows Qt $qt_version only"

[[ -f $patch_file ]] || die "missing $patch_file"
[[ -f $toolchain_src ]] || die "missing $toolchain_src"

key=$({
  printf '%s\n' "$deb_version" "${configure_opts[@]}" -- "${cmake_opts[@]}"
  cat "$patch_file" "$toolchain_src"
} | sha256sum | cut -c1-12)
readonly key
readonly cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/anywhere-lobby
readonly cache=$cache_root/qt-$qt_version-mingw64-$key
readonly record=$cache/anywhere-lobby-qt.txt
# The Qt build records where its toolchain file is; one inside the cache moves along with it.
readonly toolchain=$cache/mingw-w64-x86_64.cmake

if $print_prefix; then
  if [[ -f $record ]]; then
    log "complete"
    echo "$cache"
    exit 0
  fi
  log "not built yet"
  echo "$cache"
  exit 1
fi

if [[ -f $record ]]; then
  log "already built"
  echo "$cache"
  exit 0
fi

for tool in cmake ninja perl patch flock "$mingw-gcc-posix" "$mingw-g++-posix" "$mingw-windres"; do
  command -v "$tool" >/dev/null || die "'$tool' is missing (scripts/install-deps.sh installs it)"
done
[[ -f $host_cmake_dir/Qt6CoreTools/Qt6CoreToolsConfig.cmake ]] ||
  die "the Linux Qt's tools are missing from $host_cmake_dir (qt6-base-dev-tools)"

mkdir -p "$cache_root"
exec 9>"$cache_root/.qt-$qt_version-mingw64-$key.lock"
flock -n 9 || die "another run is building $cache right now"

work=${LOBBY_QT_WORK:-/tmp/anywhere-lobby-qt-$key}
mkdir -p "$work"
work=$(cd "$work" && pwd)
readonly work
if [[ -f $work/key ]]; then
  [[ $(<"$work/key") == "$key" ]] ||
    die "$work holds a build with other options; remove it or choose another LOBBY_QT_WORK"
  log "resuming in $work"
elif [[ -n $(ls -A "$work") ]]; then
  die "$work is not empty and not one of this script's work folders"
else
  echo "$key" >"$work/key"
fi

finished=false
on_exit() {
  if ! $finished; then
    log "failed; the work folder $work is kept for inspection, and running the script again"
    log "resumes from the last finished step"
  fi
}
trap on_exit EXIT

fmt_time() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
timings=()

# Runs step NAME (a function step_NAME) once: its output goes to NAME.log in the work folder, a
# failure shows the end of that log, success leaves a stamp that later runs skip the step by.
step() {
  local name=$1 logf=$work/$1.log start rc
  if [[ -f $work/$name.done ]]; then
    log "$name: done before, skipped"
    return
  fi
  log "$name: started (log: $logf)"
  start=$SECONDS
  set +e
  (
    set -e
    "step_$name"
  ) >"$logf" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    log "$name failed (exit $rc); the end of $logf:"
    tail -n 40 "$logf" >&2
    exit 1
  fi
  touch "$work/$name.done"
  timings+=("$name $(fmt_time $((SECONDS - start)))")
  log "$name: done in $(fmt_time $((SECONDS - start)))"
}

# A private apt setup in the work folder: source lists for the mirror this machine uses, their
# own package lists and download folders, so that nothing under /etc or /var changes.
apt_opts=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list"
  -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
  -o "Dir::Cache::Archives=$work/apt/archives"
  -o "APT::Sandbox::User=root"
)

step_fetch() {
  if ! command -v dpkg-source >/dev/null; then
    local sudo=
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends dpkg-dev ||
      { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends dpkg-dev; }
  fi
  rm -rf "$work/apt" "$work/src" "$work/qtbase"
  mkdir -p "$work"/apt/{sources.list.d,lists/partial,cache,archives/partial} "$work/src"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$work/apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
  apt-get "${apt_opts[@]}" update
  (cd "$work/src" && apt-get "${apt_opts[@]}" source "qt6-base=$deb_version")
  local unpacked=("$work"/src/qt6-base-"$qt_version"*/)
  [[ -f ${unpacked[0]}/configure ]] || {
    echo "no unpacked qt6-base source in $work/src"
    return 1
  }
  mv "${unpacked[0]}" "$work/qtbase"
  rm -rf "$work/src" "$work/apt"
}

step_patch() {
  patch -d "$work/qtbase" -p1 --forward --dry-run <"$patch_file"
  patch -d "$work/qtbase" -p1 --forward <"$patch_file"
}

# Copied only when missing: a newer file would make a resumed build run CMake all over again.
write_toolchain() {
  mkdir -p "$cache"
  cmp -s "$toolchain_src" "$toolchain" || cp "$toolchain_src" "$toolchain"
}

step_configure() {
  rm -rf "$work/build"
  mkdir "$work/build"
  cd "$work/build"
  "$work/qtbase/configure" -prefix "$cache" "${configure_opts[@]}" -- \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${cmake_opts[@]}"
}

step_build() {
  cmake --build "$work/build" --parallel "$jobs"
}

step_install() {
  local partial=$cache.partial
  rm -rf "$partial"
  cmake --install "$work/build" --prefix "$partial"
  cp "$toolchain" "$partial/"
  {
    echo "Qt $qt_version for Windows x86_64 (MinGW-w64), from Debian's qt6-base $deb_version"
    echo "key: $key"
    echo "built: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "configure: ${configure_opts[*]} -- ${cmake_opts[*]}"
    echo "patch: $(basename "$patch_file")"
    printf 'step time: %s\n' "${timings[@]}"
  } >"$partial/$(basename "$record")"
  # The cache folder so far holds only the toolchain file the build used; the finished install
  # takes its place in one rename.
  local stray
  stray=$(find "$cache" -mindepth 1 ! -path "$toolchain" -print -quit)
  if [[ -n $stray ]]; then
    echo "the install wrote into $cache itself ($stray), not only into $partial"
    return 1
  fi
  rm -rf "$cache"
  mv -T "$partial" "$cache"
}

write_toolchain
step fetch
step patch
step configure
step build
step install

finished=true
log "installed into $cache ($(du -sh "$cache" | cut -f1))"
log "times: $(IFS=,; echo "${timings[*]}")"
rm -rf "$work"
echo "$cache"
