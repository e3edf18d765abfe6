#!/usr/bin/env bash
# The dialogs' pictures are the same files at every run: scripts/dialog-pictures.sh twice, into
# two folders of its own, and each file compared byte for byte (a preview that keeps drawing
# must not be taken at whatever moment the capture falls on).
#
#   scripts/dialog-pictures-test.sh [PROGRAMS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …) and DATA the folder of the
# pattern files; both default to the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

programs=${1:-$TERRIX_ROOT/build/programs}
data=${2:-$TERRIX_ROOT/build/data}

fail() {
    echo "dialog pictures test: FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in 1 2; do
    "$TERRIX_ROOT/scripts/dialog-pictures.sh" "$work/$run" "$programs" "$data" >"$work/run$run.log" ||
        fail "run $run: $(cat "$work/run$run.log")"
done
count=0
for file in "$work"/1/*.png; do
    name=$(basename "$file")
    cmp -s "$file" "$work/2/$name" ||
        fail "$name differs between two runs ($(compare -metric AE "$file" "$work/2/$name" null: 2>&1) pixels)"
    count=$((count + 1))
done
[ "$count" -eq 7 ] || fail "$count pictures made, not 7"
echo "dialog pictures test: the $count pictures are the same files in two runs: passed"
