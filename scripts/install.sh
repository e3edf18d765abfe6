#!/usr/bin/env bash
# Builds Terrix (optimised, without its tests) and installs it under PREFIX: by default
# ~/.local for a user and /usr/local for root. Says where everything went and how to remove
# it again.
#
#   scripts/install.sh [PREFIX]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ $# -gt 1 ] || [[ "${1:-}" == -* ]]; then
    echo "usage: scripts/install.sh [PREFIX]  (default ~/.local, or /usr/local for root)" >&2
    exit 2
fi
if [ -n "${1:-}" ]; then
    prefix=$1
elif [ "$(id -u)" -eq 0 ]; then
    prefix=/usr/local
else
    prefix=$HOME/.local
fi
prefix=$(realpath -m "$prefix")

terrix_require_packages build
terrix_build_release
build=$TERRIX_ROOT/build-release
cmake --install "$build" --prefix "$prefix" >"$build/install.log" || {
    cat "$build/install.log" >&2
    exit 1
}

# The list of what was installed, kept with the install and naming itself, so that removing
# what it names removes everything.
manifest=$prefix/share/terrix/install_manifest.txt
{
    sed -e '$a\' "$build/install_manifest.txt"
    echo "$manifest"
} >"$manifest.part"
chmod 0644 "$manifest.part"  # whatever the umask, as the install's other files
mv "$manifest.part" "$manifest"
library=$(dirname "$(grep -m1 '/libidlehook\.so$' "$manifest")")
helpers=$(dirname "$(grep -m1 '/terrix-idle$' "$manifest")")

echo
echo "Terrix $("$prefix/bin/terrix" --version | awk '{print $3}') is installed in $prefix:"
echo "  the programs:    $prefix/bin/terrix1 … terrix4, and the tool $prefix/bin/terrix"
echo "  their own:       $library/ (IDLEHOOK and the programs' shared code), $helpers/ (the tool's helpers)"
echo "  pattern files:   $prefix/share/terrix/"
echo "  menu entries:    $prefix/share/applications/terrix1.desktop …"
echo "  icons:           $prefix/share/icons/hicolor/*/apps/terrix1.png …"
echo "  manual pages:    $prefix/share/man/man1/terrix.1.gz, terrix1.1.gz …"
echo "  screen saver:    $prefix/share/xscreensaver/config/terrix1.xml …"
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "$prefix/bin is not on your PATH; the menu entries start the programs all the same." ;;
esac
echo
echo "To remove it:"
echo "  xargs -d '\\n' rm -f < $manifest"
echo "  rmdir $library $helpers $prefix/share/terrix"
