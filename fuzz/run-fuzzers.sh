#!/usr/bin/env bash
# Runs every fuzzer (fuzz/*_fuzz.cpp) of a fuzz build for a bounded time, up to one per processor at a
# time; fails on the first finding and prints where its input was written.
# Usage: fuzz/run-fuzzers.sh BUILD_DIR [SECONDS]
# SECONDS is each fuzzer's time (default 60), so the wall time is about SECONDS × fuzzers / processors.
# New corpus entries stay in BUILD_DIR/fuzz-corpus/<fuzzer> (the seeds in fuzz/corpus/<fuzzer> are only
# read), findings go to BUILD_DIR/fuzz-findings and each fuzzer's output to BUILD_DIR/fuzz-logs/<fuzzer>.log.
# LOBBY_FUZZ_JOBS: fuzzers at a time (default: the processor count). LOBBY_FUZZ_FINDINGS: another
# findings folder. LOBBY_FUZZ_KEEP_GOING=1: a finding stops only its own fuzzer; the rest run their time.
# LOBBY_FUZZ_ONLY: the fuzzers to run, by name separated by blanks (default: all).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
jobs=${LOBBY_FUZZ_JOBS:-$(nproc)}
findings=${LOBBY_FUZZ_FINDINGS:-$build/fuzz-findings}
keep_going=${LOBBY_FUZZ_KEEP_GOING:-0}
only=" ${LOBBY_FUZZ_ONLY:-} "
logs="$build/fuzz-logs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

queue=()
for source in "$here"/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  [[ -n ${LOBBY_FUZZ_ONLY:-} && $only != *" $name "* ]] && continue
  if [[ ! -x "$build/bin/$name" ]]; then
    echo "$build/bin/$name is missing: build the fuzz_all target first" >&2
    exit 1
  fi
  queue+=("$name")
done
if ((${#queue[@]} == 0)); then
  echo "no fuzzer is named '${LOBBY_FUZZ_ONLY}'" >&2
  exit 1
fi
mkdir -p "$findings" "$logs"

declare -A running=() # pid -> fuzzer
failed=0

start() {
  local name=$1
  local dict="$here/${name%_fuzz}.dict" corpus="$build/fuzz-corpus/$name" seeds=()
  # -entropic=0: with this libFuzzer (clang 14) the entropic schedule's bookkeeping took most of each
  # run; without it the dispatcher runs about ten times as many inputs and reaches more features.
  local args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -entropic=0
              -artifact_prefix="$findings/$name-")
  [[ -f "$dict" ]] && args+=(-dict="$dict")
  [[ -d "$here/corpus/$name" ]] && seeds=("$here/corpus/$name")
  mkdir -p "$corpus"
  "$build/bin/$name" "${args[@]}" "$corpus" "${seeds[@]}" >"$logs/$name.log" 2>&1 &
  running[$!]=$name
  echo "fuzzing $name for ${seconds}s"
}

# exec/s and the corpus size (inputs in memory at the end: seeds and kept entries) from a fuzzer's log.
summary() {
  local log="$logs/$1.log" execs corpus
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(grep -o 'corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -n 1 | cut -d' ' -f2)
  echo "$1: ${execs:-?} exec/s, corpus ${corpus:-?} (inputs/bytes), no findings"
}

finish() {
  local pid=$1 status=$2 name=${running[$1]}
  unset "running[$pid]"
  if [[ $status -eq 0 ]]; then
    summary "$name"
    return
  fi
  failed=1
  # The report and its stack, for a CI log that keeps nothing else.
  tail -n 60 "$logs/$name.log" >&2
  echo "FINDING in $name (exit $status); its whole output: $logs/$name.log" >&2
  local artifacts
  artifacts=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$logs/$name.log")
  echo "input: ${artifacts:-none written (see the log)}" >&2
  echo "reproduce: $build/bin/$name ${artifacts:-INPUT}" >&2
}

stop_all() {
  local pids=("${!running[@]}")
  ((${#pids[@]} == 0)) && return
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  running=()
}
trap 'stop_all; exit 130' INT TERM

while ((${#queue[@]} > 0 || ${#running[@]} > 0)); do
  while ((${#queue[@]} > 0 && ${#running[@]} < jobs)); do
    start "${queue[0]}"
    queue=("${queue[@]:1}")
  done
  status=0
  wait -n -p ended "${!running[@]}" || status=$?
  finish "$ended" "$status"
  if ((failed && !keep_going)); then
    stop_all
    break
  fi
done
exit "$failed"
