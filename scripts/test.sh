#!/usr/bin/env bash
# Checks the formatting, builds Terrix with warnings as errors and runs every test, then runs the
# unit, headless and desktop tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and fuzzes the pattern file reader and the configuration file readers for a short while.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
jobs=$(nproc)

"$TERRIX_ROOT/scripts/format.sh" --check

terrix_build "$TERRIX_ROOT/build" -DTERRIX_WERROR=ON
# The optimised build of scripts/run.sh warns of things the test build does not see: it too
# must build without a warning (in a folder of its own, so that run.sh's keeps its options).
echo "The optimised build, with warnings as errors:"
terrix_build "$TERRIX_ROOT/build-release-check" "${TERRIX_RELEASE_OPTIONS[@]}" -DTERRIX_WERROR=ON
(cd "$TERRIX_ROOT/build" && ctest --output-on-failure -j "$jobs")

echo "Again under the sanitizers:"
terrix_build "$TERRIX_ROOT/build-sanitize" -DTERRIX_WERROR=ON -DTERRIX_SANITIZE=ON \
    -DTERRIX_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$TERRIX_ROOT/build-sanitize" && ctest --output-on-failure -j "$jobs" -L 'unit|headless|desktop')

# fuzz NAME BINARY SECONDS CORPUS: runs a fuzz target from the committed corpus, which it reads
# and leaves as it is; a failure keeps its input.
fuzz() {
    local name=$1 binary=$2 seconds=$3 corpus=$4 found
    found=$(mktemp -d)
    echo "Fuzzing the $name for $seconds s:"
    if ! "$binary" -max_total_time="$seconds" -artifact_prefix="$fuzz/" "$found" "$corpus" \
        >"$fuzz/$(basename "$binary").log" 2>&1; then
        tail -n 40 "$fuzz/$(basename "$binary").log"
        echo "The fuzzer found a failure; the input is in $fuzz/" >&2
        exit 1
    fi
    tail -n 1 "$fuzz/$(basename "$binary").log"
    rm -rf "$found"
}

# libFuzzer needs clang. The corpus holds the real pattern files and default configuration
# files and the mutants of them that reached new code (scripts/fuzz.sh fuzzes for longer).
if command -v clang++ >/dev/null 2>&1; then
    fuzz="$TERRIX_ROOT/build-fuzz"
    cmake -S "$TERRIX_ROOT" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTERRIX_FUZZ=ON \
        -DTERRIX_BUILD_TESTS=OFF -DTERRIX_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$fuzz" --target pattern_file_fuzz config_file_fuzz

    fuzz "pattern file reader" "$fuzz/patterns/files/pattern_file_fuzz" 20 \
        "$TERRIX_ROOT/patterns/files/fuzz/corpus/patterns"
    fuzz "configuration file readers" "$fuzz/programs/config_file_fuzz" 10 \
        "$TERRIX_ROOT/programs/fuzz/corpus/config"
fi
