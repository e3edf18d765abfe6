#!/usr/bin/env bash
# Builds Terrix and shows a pattern: the height grid of the seed "TryThis452".
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_require_packages
terrix_build "$TERRIX_ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DTERRIX_BUILD_TESTS=OFF
terrix="$TERRIX_ROOT/build-release/tools/terrix/terrix"
echo "Seed \"TryThis452\" starts from state $("$terrix" seed TryThis452)."
echo "Its growing field after 40 generations (width, height, highest value, then the rows):"
"$terrix" grid --program 3 --seed TryThis452 --generations 40
