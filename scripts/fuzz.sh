#!/usr/bin/env bash
# Fuzzes the pattern file reader and the configuration file readers for longer than the test
# command does, each for SECONDS (default 600), from the committed corpus; new inputs go to a
# scratch folder, and with --merge the ones that reach new code are merged into the corpus.
# Prints each target's runs and coverage; a failure keeps its input in build-fuzz/ and exits 1.
#
#   scripts/fuzz.sh [--merge] [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

merge=
if [ "${1:-}" = --merge ]; then
    merge=1
    shift
fi
seconds=${1:-600}

terrix_require_packages
command -v clang++ >/dev/null 2>&1 || { echo "fuzz: clang++ is needed" >&2; exit 1; }
fuzz="$TERRIX_ROOT/build-fuzz"
cmake -S "$TERRIX_ROOT" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTERRIX_FUZZ=ON \
    -DTERRIX_BUILD_TESTS=OFF -DTERRIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$fuzz" --target pattern_file_fuzz config_file_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME BINARY CORPUS: SECONDS of fuzzing, the committed corpus read, not written.
run() {
    local name=$1 binary=$2 corpus=$3 log="$fuzz/$(basename "$2").log"
    mkdir -p "$work/$name"
    echo "Fuzzing the $name for $seconds s from $(ls "$corpus" | wc -l) files of $corpus:"
    if ! "$binary" -max_total_time="$seconds" -artifact_prefix="$fuzz/" -print_final_stats=1 \
        "$work/$name" "$corpus" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "The fuzzer found a failure; the input is in $fuzz/" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | tr '\n' ' '
    echo
    grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1
    echo "$(ls "$work/$name" | wc -l) inputs that reached new code or were shorter, no failure."
    if [ -n "$merge" ]; then
        "$binary" -merge=1 "$corpus" "$work/$name" >"$log.merge" 2>&1
        echo "The corpus holds $(ls "$corpus" | wc -l) files after the merge."
    fi
}

run "pattern file reader" "$fuzz/patterns/files/pattern_file_fuzz" "$TERRIX_ROOT/patterns/files/fuzz/corpus/patterns"
run "configuration file readers" "$fuzz/programs/config_file_fuzz" "$TERRIX_ROOT/programs/fuzz/corpus/config"
