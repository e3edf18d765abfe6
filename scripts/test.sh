#!/usr/bin/env bash
# Builds Terrix with warnings as errors and runs every test, then runs the
# unit and desktop tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and fuzzes the pattern file reader and the configuration file readers for a short while.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
jobs=$(nproc)

terrix_build "$TERRIX_ROOT/build" -DTERRIX_WERROR=ON
(cd "$TERRIX_ROOT/build" && ctest --output-on-failure -j "$jobs")

echo "Again under the sanitizers:"
terrix_build "$TERRIX_ROOT/build-sanitize" -DTERRIX_WERROR=ON -DTERRIX_SANITIZE=ON \
    -DTERRIX_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$TERRIX_ROOT/build-sanitize" && ctest --output-on-failure -j "$jobs" -L 'unit|desktop')

# libFuzzer needs clang; the built data files are its first inputs.
if command -v clang++ >/dev/null 2>&1; then
    echo "Fuzzing the pattern file reader for 20 s:"
    fuzz="$TERRIX_ROOT/build-fuzz"
    cmake -S "$TERRIX_ROOT" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTERRIX_FUZZ=ON \
        -DTERRIX_BUILD_TESTS=OFF -DTERRIX_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$fuzz" --target pattern_file_fuzz config_file_fuzz
    corpus=$(mktemp -d)
    cp "$TERRIX_ROOT"/build/data/*.dat "$corpus"/ 2>/dev/null || true
    if ! "$fuzz/editors/pattern_file_fuzz" -max_total_time=20 -artifact_prefix="$fuzz/" \
        "$corpus" >"$fuzz/fuzz.log" 2>&1; then
        tail -n 40 "$fuzz/fuzz.log"
        echo "The fuzzer found a failure; the input is in $fuzz/" >&2
        exit 1
    fi
    tail -n 1 "$fuzz/fuzz.log"
    rm -rf "$corpus"

    # The four programs' readers, from their default files.
    echo "Fuzzing the configuration file readers for 10 s:"
    corpus=$(mktemp -d)
    for n in 1 2 3 4; do
        "$TERRIX_ROOT/build/tools/terrix/terrix" config defaults --program "$n" >"$corpus/terrix$n.ini"
    done
    if ! "$fuzz/shell/config_file_fuzz" -max_total_time=10 -artifact_prefix="$fuzz/" \
        "$corpus" >"$fuzz/config-fuzz.log" 2>&1; then
        tail -n 40 "$fuzz/config-fuzz.log"
        echo "The fuzzer found a failure; the input is in $fuzz/" >&2
        exit 1
    fi
    tail -n 1 "$fuzz/config-fuzz.log"
    rm -rf "$corpus"
fi
