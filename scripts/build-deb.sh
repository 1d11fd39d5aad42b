#!/usr/bin/env bash
# Builds the Debian package: a Release build into build-deb/ (no tests or benchmarks), then CPack.
# Ends with the package's path: build-deb/anywhere-lobby_<version>_amd64.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOBBY_BUILD_TESTS=OFF -DLOBBY_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
cpack -G DEB >/dev/null
ls "$build"/anywhere-lobby_*_amd64.deb
