#!/usr/bin/env bash
# Runs each of the four programs, headless, for 10,000 blank/unblank cycles with random
# patterns, options and input (programs/tests/SoakTest.cpp; the test command runs a short
# version), and prints one line per program: the cycles, the GDI objects, device contexts and
# timers live idle before the first cycle and after the last, and the resident memory at
# cycle 1,000 and 10,000. Fails when anything was kept or the screen was not given back.
#   scripts/soak.sh [--cycles N] [--seed S] [--bin BUILD_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

cycles=10000
seed=
bin=
while [ $# -gt 0 ]; do
    case $1 in
        --cycles) cycles=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        *) echo "usage: $0 [--cycles N] [--seed S] [--bin BUILD_DIR]" >&2; exit 2 ;;
    esac
done
if [ -z "$bin" ]; then
    terrix_require_packages
    bin="$TERRIX_ROOT/build"
    terrix_build "$bin" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
TERRIX_SOAK_CYCLES=$cycles TERRIX_SOAK_SEED=$seed "$bin/programs/program_soak_tests" \
    >"$work/out" 2>&1 || status=$?
grep -E '^soak seed|^Terrix[0-9]: ' "$work/out" || true
if [ "$status" -ne 0 ]; then
    echo "The soak found faults:" >&2
    grep -vE '^soak seed|^Terrix[0-9]: ' "$work/out" >&2
    exit 1
fi
