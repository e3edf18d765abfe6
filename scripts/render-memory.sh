#!/usr/bin/env bash
# Measures the peak resident memory of `terrix render` at 7680x4320, for the default pattern
# of each of the four programs, against the size of one framebuffer of that size (4 bytes a
# pixel). A measurement, not a test of time: it fails only when a render holds more than
# 1.5 framebuffers at its peak.
#   scripts/render-memory.sh [WIDTHxHEIGHT]     (default 7680x4320)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
terrix_build_release
size=${1:-7680x4320}
width=${size%x*}
height=${size#*x}
framebuffer_kb=$((width * height * 4 / 1024))
limit_kb=$((framebuffer_kb * 3 / 2))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Peak resident memory of a $size render (one framebuffer: $framebuffer_kb kB):"
over=0
measure() {
    local name=$1 peak
    shift
    # GNU time's %M is the largest resident set of the child in kilobytes (its VmHWM).
    peak=$(/usr/bin/time -f '%M' -o "$work/peak" "$TERRIX_TOOL" render "$@" --shadowing \
        --size "$size" --data "$TERRIX_DATA" --output "$work/$name.png" && cat "$work/peak")
    awk -v n="$name" -v p="$peak" -v f="$framebuffer_kb" \
        'BEGIN { printf "  %-8s %8d kB  %.2f framebuffers\n", n, p, p / f }'
    if [ "$peak" -gt "$limit_kb" ]; then
        over=1
    fi
}
measure terrix1 --program 1 --x-profile 3 --y-profile 3 --strata 12
measure terrix2 --program 2 --x-profile 2 --y-profile 4 --from 0,0,0 --to 255,0,0
measure terrix3 --program 3 --seed abc123 --strata 12
measure terrix4 --program 4 --seed ab23 --strata 12 --wave sine
if [ "$over" -ne 0 ]; then
    echo "A render held more than 1.5 framebuffers ($limit_kb kB)." >&2
    exit 1
fi
