#!/usr/bin/env bash
# The default patterns that scripts/run.sh draws (scripts/default-patterns.sh) are, pixel for
# pixel, what each program's first blanking shows on a headless screen of that size: the
# program started in a folder with the pattern files and no configuration file, left idle
# past its delay, its screen taken just after the scan the picture names.
#
#   scripts/default-patterns-test.sh TERRIX DATA
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=$1
data=$2
width=1280
height=720

fail() {
    echo "default-patterns-test: FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/scripts/default-patterns.sh" --tool "$tool" --data "$data" --size "${width}x$height" \
    "$work/defaults" >"$work/drawn.txt"

# session N SCRIPT: runs program N headless in a fresh folder with the pattern files and no
# configuration file; its output in $work/session.txt.
session() {
    rm -rf "$work/folder"
    mkdir -p "$work/folder"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$work/folder/"
    "$tool" session --program "$1" --dir "$work/folder" --size "${width}x$height" \
        --script "$2" >"$work/session.txt" 2>"$work/session.err" ||
        fail "Terrix$1's session failed: $(cat "$work/session.err")"
}

for n in 1 2 3 4; do
    picture="$work/defaults/terrix$n.png"
    [ -f "$picture" ] || fail "no default pattern of Terrix$n was drawn"
    scans=$(sed -n "s|^  $picture (scan \([0-9]*\))\$|\1|p" "$work/drawn.txt")
    [ -n "$scans" ] || fail "the drawing of Terrix$n names no scan: $(cat "$work/drawn.txt")"

    # When the first blanking starts, past the default delay of 5 minutes.
    printf 'idle 310\n' >"$work/idle.txt"
    session "$n" "$work/idle.txt"
    start=$(sed -n 's/^blank start \([0-9.]*\)$/\1/p' "$work/session.txt" | head -n 1)
    [ -n "$start" ] || fail "Terrix$n did not blank: $(cat "$work/session.txt")"

    # A scan draws a row a frame at 60 Hz. Screens every 10 ms around the end of the scan
    # named, one of which falls between its last row and the next scan's first.
    end=$(awk -v s="$start" -v k="$scans" -v h="$height" 'BEGIN { printf "%.3f", s + k * h / 60 }')
    : >"$work/shots.txt"
    for ((i = -10; i <= 10; i++)); do
        at=$(awk -v e="$end" -v i="$i" 'BEGIN { printf "%.3f", e + i / 100 }')
        printf 'at %s\nsnapshot screen %s\n' "$at" "$work/shot$i.png" >>"$work/shots.txt"
    done
    session "$n" "$work/shots.txt"
    [ "$(grep -c '^blank start' "$work/session.txt")" = 1 ] ||
        fail "Terrix$n did not blank once: $(cat "$work/session.txt")"
    same=0
    for ((i = -10; i <= 10; i++)); do
        if [ "$(compare -metric AE "$work/shot$i.png" "$picture" null: 2>&1)" = 0 ]; then
            same=1
            break
        fi
    done
    [ "$same" = 1 ] ||
        fail "Terrix$n's first blanking after scan $scans is not its default pattern $picture"
    echo "Terrix$n: the first blanking after scan $scans is the default pattern"
done
