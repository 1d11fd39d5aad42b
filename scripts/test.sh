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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOBBY_SANITIZE=ON -DLOBBY_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure --timeout 600 -j"$jobs"
