#!/usr/bin/env bash
# Draws the four programs' icons as the PNG files the builds embed, and a contact sheet of all
# of them at every size on a light and a dark background. Each program's icons/ folder holds
# its pictures: terrixN.svg, drawn for 48 pixels and up (and for the scalable icon), and
# terrixN-16.xpm, -24.xpm and -32.xpm, drawn pixel by pixel so that the small sizes stay crisp.
#   scripts/icons.sh [CONTACT_SHEET]     (default: docs/icons.png)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
sheet=${1:-$TERRIX_ROOT/docs/icons.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$sheet")"

sizes=(16 24 32 48 64 128 256)

# RGBA with no time or other chunk that would change from one run to the next.
store() {  # store INPUT OUTPUT
    convert "$1" -strip -define png:exclude-chunks=date,time "PNG32:$2"
}

echo "Icons:"
for n in 1 2 3 4; do
    dir=$TERRIX_ROOT/programs/terrix$n/icons
    for size in "${sizes[@]}"; do
        out=$dir/terrix$n-$size.png
        if [ -f "$dir/terrix$n-$size.xpm" ]; then
            store "$dir/terrix$n-$size.xpm" "$out"
        else
            rsvg-convert --width "$size" --height "$size" "$dir/terrix$n.svg" -o "$work/drawn.png"
            store "$work/drawn.png" "$out"
        fi
        side=$(identify -format '%wx%h' "$out")
        if [ "$side" != "${size}x${size}" ]; then
            echo "$out: $side, not ${size}x${size}" >&2
            exit 1
        fi
    done
    echo "  $dir/terrix$n-SIZE.png for SIZE in ${sizes[*]}"
done

# One row per program, largest first; one panel per background.
panel() {  # panel BACKGROUND TEXT OUTPUT
    local background=$1 text=$2 output=$3 n size rows=()
    for n in 1 2 3 4; do
        local args=()
        for ((i = ${#sizes[@]} - 1; i >= 0; i--)); do
            size=${sizes[i]}
            args+=("$TERRIX_ROOT/programs/terrix$n/icons/terrix$n-$size.png")
        done
        convert -background "$background" \
            \( -size 90x256 xc:"$background" -fill "$text" -font DejaVu-Sans -pointsize 15 \
            -gravity center -annotate +0+0 "Terrix$n" \) \
            \( "${args[@]}" -bordercolor "$background" -border 6 \) \
            -gravity center +append "$work/row$n.png"
        rows+=("$work/row$n.png")
    done
    convert -background "$background" "${rows[@]}" -append -bordercolor "$background" \
        -border 10 "$output"
}
panel '#f2f2f2' '#202020' "$work/light.png"
panel '#202124' '#e8e8e8' "$work/dark.png"
convert "$work/light.png" "$work/dark.png" +append "$work/sheet.png"
store "$work/sheet.png" "$sheet"
echo "Contact sheet: $sheet"
