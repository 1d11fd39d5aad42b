#!/usr/bin/env bash
# Builds the fuzz build (build-fuzz/) when needed and runs every fuzzer for an hour, up to one per
# processor at a time. New corpus entries stay in build-fuzz/fuzz-corpus/<fuzzer> and grow from run to
# run; findings are kept in build-fuzz/fuzz-findings, and a finding stops only its own fuzzer.
# LOBBY_FUZZ_SECONDS changes the time per fuzzer; LOBBY_FUZZ_JOBS, LOBBY_FUZZ_FINDINGS and LOBBY_FUZZ_ONLY as in
# run-fuzzers.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLOBBY_BUILD_FUZZ=ON -DLOBBY_BUILD_TESTS=OFF -DLOBBY_BUILD_BENCH=OFF -DLOBBY_BUILD_WIN32=OFF >/dev/null
cmake --build "$build" --target fuzz_all
LOBBY_FUZZ_KEEP_GOING=1 exec bash "$root/fuzz/run-fuzzers.sh" "$build" "${LOBBY_FUZZ_SECONDS:-3600}"
