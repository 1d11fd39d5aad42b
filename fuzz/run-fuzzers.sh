#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time; fails on the first finding.
# Usage: fuzz/run-fuzzers.sh BUILD_DIR [SECONDS]
# SECONDS is the whole budget; the fuzzers share it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}
total=${2:-60}
# The dispatcher has far more paths than the map-file reader, so it gets two thirds.
dispatcher_seconds=$(( total * 2 / 3 > 0 ? total * 2 / 3 : 1 ))
map_file_seconds=$(( total - dispatcher_seconds > 0 ? total - dispatcher_seconds : 1 ))
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
  local name=$1 dict=$2 seconds=$3
  local corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$build/fuzz-findings"
  echo "fuzzing $name for ${seconds}s"
  "$build/bin/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
    -dict="$here/$dict" -artifact_prefix="$build/fuzz-findings/$name-" "$corpus" "$here/corpus/$name"
}

run dispatcher_fuzz dispatcher.dict "$dispatcher_seconds"
run map_file_fuzz map_file.dict "$map_file_seconds"
