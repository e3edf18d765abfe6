#!/usr/bin/env bash
# Remakes every picture that the README shows, from the programs themselves and the tool:
#   docs/icons.png, and the icons' PNG files the builds embed        scripts/icons.sh
#   docs/strata-on-*.png, docs/samples-terrix1.png … -terrix4.png     scripts/contact-sheets.sh
#   docs/blank-terrix1.png … -terrix4.png, docs/icon-menu.png         scripts/programs-desktop-test.sh --pictures
#   docs/dialog-*.png, docs/dialogs.png                               scripts/dialog-pictures.sh
# The menu and the dialogs are screenshots of the real programs on virtual X servers, and the
# blanked screens the first scans that those programs are found to show there; the contact
# sheets are `terrix render`'s pictures of the patterns. Where a picture keeps changing (a
# pattern that grows), it is taken where time does not race it: the first scan's render, and
# Terrix3's dialog from `terrix dialog` on its virtual clock. Two runs make the same files.
#   scripts/pictures.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
scripts=$TERRIX_ROOT/scripts

terrix_require_packages
# The icons first: the programs embed them.
"$scripts/icons.sh"
echo "Building the programs and their test witnesses in build/ ..."
terrix_build "$TERRIX_ROOT/build" >/dev/null
"$scripts/contact-sheets.sh"
"$scripts/programs-desktop-test.sh" --pictures
"$scripts/dialog-pictures.sh" "$TERRIX_ROOT/docs" "$TERRIX_ROOT/build/programs" "$TERRIX_ROOT/build/data"
echo "The README's pictures are remade."
