#!/usr/bin/env bash
# Runs the benchmarks on an optimised build; each ends with its ratios to the
# baselines measured in the same run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
terrix_build "$TERRIX_ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DTERRIX_BUILD_TESTS=OFF
for bench in "$TERRIX_ROOT"/build-release/bench/*_bench; do
    "$bench" "$@"
done
