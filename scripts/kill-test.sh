#!/usr/bin/env bash
# The kills of the test command, many times over, with the figures they come to:
#
# - a writer of a configuration file killed with SIGKILL at each step of its write and at
#   random moments (the programs' tests ConfigKillTest, repeated);
# - on virtual X servers, programs killed with SIGKILL while they blank and X servers killed
#   under blanking programs, open dialogs and idle icons (kill-desktop-test.sh --rounds).
#
#   scripts/kill-test.sh [--repeat R] [--rounds N] [BUILD]
#
# R (100 unless given) is how often the writer's tests run, N (25) the rounds of the desktop
# kills; BUILD is a build folder made before; without it, build/ is built first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

repeat=100 rounds=25
while [ $# -gt 0 ]; do
    case $1 in
        --repeat) repeat=$2 && shift 2 ;;
        --rounds) rounds=$2 && shift 2 ;;
        *) break ;;
    esac
done
if [ $# -gt 0 ]; then
    build=$(realpath "$1")
else
    terrix_require_packages
    build=$TERRIX_ROOT/build
    terrix_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
tests=$build/programs/programs_tests
[ -x "$tests" ] || { echo "kill test: no $tests (build first)" >&2 && exit 1; }

# Each run of the writer's tests kills it at each of 5 steps over an old file and over none,
# and at 100 random moments of writes one after another.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$tests" --gtest_filter='ConfigKillTest.*' --gtest_repeat="$repeat" --gtest_brief=1 >"$log" 2>&1 || {
    cat "$log" >&2
    echo "kill test: FAILED: the writer's kills" >&2
    exit 1
}
echo "kill test: WriteConfig killed with SIGKILL $((repeat * 10)) times at its 5 steps (each step" \
    "$((repeat * 2)) times) and $((repeat * 100)) times at random moments: every file read back as the" \
    "old or the new records; never more than one new file beside it, taken over by the next write"

"$TERRIX_ROOT/scripts/kill-desktop-test.sh" --rounds "$rounds" "$build/programs" \
    "$build/programs/x-witness" "$build/programs/libhook-witness.so" "$build/data" | grep -v ' rounds$'
