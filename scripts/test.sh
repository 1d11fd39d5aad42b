#!/usr/bin/env bash
# Installs what is missing, builds everything with sanitizers and runs every test.
# Ends with ctest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"
fuzzbuild="$root/build-fuzz"
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

# Every fuzzer under libFuzzer (clang), LOBBY_FUZZ_SECONDS each (default 60), several at a time.
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzzbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLOBBY_BUILD_FUZZ=ON -DLOBBY_BUILD_TESTS=OFF -DLOBBY_BUILD_BENCH=OFF -DLOBBY_BUILD_WIN32=OFF >/dev/null
cmake --build "$fuzzbuild" -j"$jobs" --target fuzz_all
bash "$root/fuzz/run-fuzzers.sh" "$fuzzbuild" "${LOBBY_FUZZ_SECONDS:-60}"

# The Windows lobby joins the tests (under Wine) when Qt for Windows is in the cache. Building that
# Qt takes 40 to 60 minutes on two cores, once: scripts/build-windows-qt.sh.
windows_build=""
windows_note="Windows lobby tests left out: Qt for Windows is not in the cache (scripts/build-windows-qt.sh builds it)"
if bash "$root/scripts/build-windows-qt.sh" --print-prefix >/dev/null 2>&1; then
  windows_build="$root/build-windows"
  bash "$root/scripts/build-windows.sh" --with-probe "$windows_build" >/dev/null
  windows_note=""
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOBBY_SANITIZE=ON -DLOBBY_WERROR=ON \
  -DLOBBY_WINDOWS_BUILD="$windows_build" >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
status=0
ctest --output-on-failure --timeout 600 -j"$jobs" || status=$?
[ -z "$windows_note" ] || echo "$windows_note"
exit "$status"
