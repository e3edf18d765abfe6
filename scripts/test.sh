#!/usr/bin/env bash
# Builds Terrix with warnings as errors and runs every test, then runs the
# unit and desktop tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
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
