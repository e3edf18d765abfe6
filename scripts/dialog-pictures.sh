#!/usr/bin/env bash
# Draws the programs' dialogs as they open with their default configurations, side by side in
# one picture: the four pattern dialogs and the options dialog, headless.
#   scripts/dialog-pictures.sh [OUTPUT_FILE]     (default: docs/dialogs.png)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
terrix_build_release
output=${1:-$TERRIX_ROOT/docs/dialogs.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$output")"

args=()
for program in 1 2 3 4; do
    "$TERRIX_TOOL" dialog --program "$program" --name patterns --data "$TERRIX_DATA" \
        --output "$work/patterns-$program.png"
    args+=(-label "Terrix$program" "$work/patterns-$program.png")
done
"$TERRIX_TOOL" dialog --program 1 --name options --output "$work/options.png"
args+=(-label "Options (all four)" "$work/options.png")
montage "${args[@]}" -tile 3x -geometry +8+8 -background '#202020' -fill white "$output"
echo "dialog pictures: $output"
