#!/usr/bin/env bash
# Draws the contact sheets of docs/: the 20 colour schemes on a few profile pairs, and the
# sample patterns the four programs start with, so that numbers can be chosen by eye.
#   scripts/contact-sheets.sh [OUTPUT_DIR]     (default: docs/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
terrix_build_release
terrix=$TERRIX_TOOL
data=$TERRIX_DATA
docs=${1:-$TERRIX_ROOT/docs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs"

tile() {  # tile FILE LABEL render-arguments...
    local file=$1 label=$2
    shift 2
    "$terrix" render "$@" --shadowing --size 240x150 --data "$data" --output "$work/$file.png"
    echo "$work/$file.png" >>"$work/list"
    echo "$label" >>"$work/labels"
}

sheet() {  # sheet NAME COLUMNS: the tiles made since the last sheet
    local name=$1 columns=$2 args=() i=0
    while IFS= read -r file && IFS= read -r label <&3; do
        args+=(-label "$label" "$file")
    done <"$work/list" 3<"$work/labels"
    montage "${args[@]}" -tile "${columns}x" -geometry +6+6 -background '#202020' \
        -fill '#e0e0e0' -font DejaVu-Sans -pointsize 13 "$docs/$name.png"
    rm -f "$work/list" "$work/labels"
    echo "  $docs/$name.png"
}

echo "Contact sheets:"
for pair in "3 3" "9 7" "20 12"; do
    read -r x y <<<"$pair"
    for s in $(seq 1 20); do
        tile "s$s" "strata $s" --program 1 --x-profile "$x" --y-profile "$y" --strata "$s"
    done
    sheet "$(printf 'strata-on-p%02dp%02d' "$x" "$y")" 5
done

# The samples each program lists when it has no configuration file.
for e in "3 3 12" "2 4 6" "20 20 9" "12 12 14" "10 10 4" "20 12 8" "9 7 3"; do
    read -r x y s <<<"$e"
    tile "t1-$x-$y-$s" "$(printf 'P%02dP%02dS%02d' "$x" "$y" "$s")" \
        --program 1 --x-profile "$x" --y-profile "$y" --strata "$s"
done
sheet samples-terrix1 4
for r in "0,0,0 255,0,0 Black to red" "0,0,0 0,255,0 Black to green" \
    "0,0,0 0,0,255 Black to blue" "0,0,0 255,255,0 Black to yellow" \
    "0,0,0 255,0,255 Black to purple" "0,0,0 0,255,255 Black to light blue" \
    "0,0,255 255,255,0 Blue to yellow" "255,0,0 0,0,255 Red to blue"; do
    read -r from to name <<<"$r"
    tile "t2-$from-$to" "$name (P02P04)" --program 2 --x-profile 2 --y-profile 4 \
        --from "$from" --to "$to"
done
sheet samples-terrix2 4
for e in "abc123 12" "myname2468 6" "08832210 8" "qwerty 11" "2cool 15" "56 pick up stix. 1"; do
    seed=${e% *}
    s=${e##* }
    tile "t3-$s" "\"$seed\" S$s, scan 40" --program 3 --seed "$seed" --strata "$s" --scans 40
done
sheet samples-terrix3 3
for e in "ab23 12" "myname2446 6" "03832210 8" "Cold landscape 3" "68red'n'pink86 16" "xyz 7"; do
    seed=${e% *}
    s=${e##* }
    tile "t4-$s" "\"$seed\" S$s" --program 4 --seed "$seed" --strata "$s" --wave sine
done
sheet samples-terrix4 3
