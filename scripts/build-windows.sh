#!/usr/bin/env bash
# Builds the Windows lobby and the zip a Windows player unzips and runs:
#   scripts/build-windows.sh [--with-probe] [build-dir]      (default: build-windows)
# --with-probe also builds bin/windows-lobby-probe.exe, through which the tests drive the Windows
# lobby under Wine.
# Qt for Windows comes from scripts/build-windows-qt.sh (built once into a cache, about 40 minutes on
# two cores); the lobby is cross-built with MinGW-w64 against it. The zip's path is the last line of
# stdout.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
probe=OFF
if [ "${1:-}" = --with-probe ]; then
  probe=ON
  shift
fi
build=${1:-$root/build-windows}
targets=(windows_zip)
[ "$probe" = OFF ] || targets+=(windows-lobby-probe)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

log() { printf '[build-windows] %s\n' "$*" >&2; }

qt=$("$root/scripts/build-windows-qt.sh" | tail -1)
[ -d "$qt" ] || { log "error: no Windows Qt at '$qt'"; exit 1; }

log "configuring the lobby for Windows in $build (Qt: $qt)"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DCMAKE_BUILD_TYPE=Release \
  -DLOBBY_BUILD_TESTS=$probe -DLOBBY_BUILD_BENCH=OFF "${launcher[@]}" >&2
log "building ${targets[*]}"
cmake --build "$build" --target "${targets[@]}" >&2
zip=$(find "$build" -maxdepth 1 -name 'anywhere-lobby-*-win64.zip' | head -1)
[ -f "$zip" ] || { log "error: the zip was not made"; exit 1; }
log "made $zip ($(du -h "$zip" | cut -f1))"
echo "$zip"
