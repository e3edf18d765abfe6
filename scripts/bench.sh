#!/usr/bin/env bash
# Runs the benchmarks on an optimised build; each ends with its ratios to the
# baselines measured in the same run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
# The optimised build of scripts/run.sh, with the benchmarks, which it leaves out.
terrix_build "$TERRIX_ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DTERRIX_BUILD_TESTS=OFF \
    -DTERRIX_BUILD_BENCHMARKS=ON
# The median of five repetitions stands for each benchmark unless told otherwise.
[ $# -gt 0 ] || set -- --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
for bench in "$TERRIX_ROOT"/build-release/bench/*_bench; do
    "$bench" "$@"
done
