#!/usr/bin/env bash
# Runs every libFuzzer harness of a TOL_FUZZ build for a while, each on its
# seed corpus (tests/fuzz/corpus/<name>/, read only) plus a working corpus of
# new finds in the build tree. Crashing inputs land in <build>/fuzz-findings/<name>/;
# a finding is fixed and its input added to the seed corpus.
# Usage: run-fuzzers.sh <build dir> [seconds per harness] [harnesses at once]
set -euo pipefail

build=${1:?usage: run-fuzzers.sh <build dir> [seconds] [jobs]}
seconds=${2:-60}
jobs=${3:-1}
src=$(cd "$(dirname "$0")/.." && pwd)

run_one() {
    local name=$1
    local prog=$build/tests/fuzz/fuzz_$name
    local work=$build/fuzz-corpus/$name findings=$build/fuzz-findings/$name
    mkdir -p "$work" "$findings"
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$prog" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "$src/tests/fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1; then
        echo "fuzz.$name: no finding in ${seconds}s ($(ls "$work" | wc -l) inputs in the working corpus)"
    else
        echo "fuzz.$name: FINDING, see $build/fuzz-$name.log and $findings/"
        return 1
    fi
}
export -f run_one
export build seconds src

names=()
for d in "$src"/tests/fuzz/corpus/*/; do names+=("$(basename "$d")"); done
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
