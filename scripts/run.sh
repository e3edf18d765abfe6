#!/usr/bin/env bash
# Builds Terrix and draws the default pattern of each of the four programs, with the real
# renderer on the headless backend, into PNG files.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
terrix_build_release
terrix=$TERRIX_TOOL
data=$TERRIX_DATA
out="$TERRIX_ROOT/build-release/defaults"
mkdir -p "$out"

# The current pattern each program starts with when it has no configuration file yet,
# drawn at 1280x720 with shadowing, as the programs blank with it.
render() {
    local name=$1
    shift
    "$terrix" render "$@" --shadowing --size 1280x720 --data "$data" --output "$out/$name.png"
    echo "  $out/$name.png"
}
echo "The default patterns of the four programs:"
render terrix1 --program 1 --x-profile 3 --y-profile 3 --strata 12
render terrix2 --program 2 --x-profile 2 --y-profile 4 --from 0,0,0 --to 255,0,0
render terrix3 --program 3 --seed abc123 --strata 12 --scans 40
render terrix4 --program 4 --seed ab23 --strata 12 --wave sine
