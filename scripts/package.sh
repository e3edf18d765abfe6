#!/usr/bin/env bash
# Builds the Debian package terrix_<version>_<architecture>.deb and checks it with lintian,
# which must report no error: an optimised build for the prefix /usr (or the build given),
# installed stripped into a staging tree, with the copyright (from LICENSE) and the changelog
# (packaging/changelog) in /usr/share/doc/terrix, and Depends from dpkg-shlibdeps. The files'
# times are SOURCE_DATE_EPOCH, by default the changelog's last date, so that the same sources
# give the same package. Prints where the package is.
#
#   scripts/package.sh [--build DIR] [--output DIR]
#
# --build: package that build (already built, any prefix) instead of making build-package;
# --output: the folder to write the package to, default the project's.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The package's files and folders are everyone's whatever the packager's umask (dpkg-deb
# refuses a control folder that others cannot read, and lintian files that they cannot).
umask 022

fail() {
    echo "package: $*" >&2
    exit 1
}

build=
output=$TERRIX_ROOT
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=${2:?--build needs a folder}; shift 2 ;;
        --output) output=${2:?--output needs a folder}; shift 2 ;;
        *) fail "unknown argument '$1' (usage: scripts/package.sh [--build DIR] [--output DIR])" ;;
    esac
done

terrix_require_packages build dpkg-dev lintian
changelog=$TERRIX_ROOT/packaging/changelog
trailer=$(grep -m1 '^ -- ' "$changelog") || fail "$changelog has no trailer line"
maintainer=$(sed -E 's/^ -- (.*>)  .*$/\1/' <<<"$trailer")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(date -d "$(sed -E 's/^ -- .*>  //' <<<"$trailer")" +%s)
fi
export SOURCE_DATE_EPOCH

if [ -z "$build" ]; then
    build=$TERRIX_ROOT/build-package
    # Debian's hardening flags; the debugging information would be stripped anyway.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    # GCC 12 warns of overlapping copies in std::string that cannot happen once fortified.
    cxxflags="${cxxflags//-g /} -Wno-restrict"
    ldflags=$(dpkg-buildflags --get LDFLAGS)
    terrix_build "$build" -DCMAKE_BUILD_TYPE=Release -DTERRIX_BUILD_TESTS=OFF \
        -DTERRIX_BUILD_BENCHMARKS=OFF -DTERRIX_BUILD_TREE_DATA=OFF -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_CXX_FLAGS="$cxxflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
fi
build=$(cd "$build" && pwd)
[ -x "$build/tools/terrix/terrix" ] || fail "no terrix tool in $build (build it first)"
version=$("$build/tools/terrix/terrix" --version | awk '{print $3}')
changelog_version=$(sed -nE '1s/^terrix \(([^)]*)\).*/\1/p' "$changelog")
[ "$version" = "$changelog_version" ] ||
    fail "the build is version $version, the changelog's last entry $changelog_version: add an entry"
architecture=$(dpkg --print-architecture)
mkdir -p "$output"
deb=$(cd "$output" && pwd)/terrix_${version}_$architecture.deb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps wants a source package's layout: debian/control, the package's files in
# debian/terrix.
stage=$work/debian/terrix
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >"$work/install.log" ||
    fail "the install failed: $(cat "$work/install.log")"

doc=$stage/usr/share/doc/terrix
mkdir -p "$doc"
gzip -9nc "$changelog" >"$doc/changelog.gz"
# The copyright in Debian's machine-readable form, from LICENSE.
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: Terrix"
    echo
    echo "Files: *"
    echo "Copyright: $(sed -nE 's/^Copyright (\(c\) )?//p' "$TERRIX_ROOT/LICENSE" | head -n 1)"
    echo "License: Expat"
    sed -n '/^Permission/,$p' "$TERRIX_ROOT/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"

# What the package's binaries link, as dependencies; IDLEHOOK is the package's own. Their
# compilers' notes go, as Debian's own packaging strips them.
elves=()
while IFS= read -r -d '' file; do
    if head -c 4 "$file" | cmp -s - <(printf '\177ELF'); then
        strip --remove-section=.comment --remove-section=.note "$file"
        elves+=("-e$file")
    fi
done < <(find "$stage" -type f -print0 | sort -z)
printf 'Source: terrix\n\nPackage: terrix\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O "${elves[@]}" 2>"$work/shlibdeps.log") ||
    fail "dpkg-shlibdeps failed: $(cat "$work/shlibdeps.log")"
shlibs=${shlibs#shlibs:Depends=}

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
# The dialogs' font: the condensed face of the typeface, or its plain face in its stead.
cat >"$stage/DEBIAN/control" <<CONTROL
Package: terrix
Version: $version
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $shlibs, fonts-dejavu-core
Recommends: fonts-dejavu-extra
Suggests: xscreensaver
Section: x11
Priority: optional
Description: screen blankers that draw contour patterns row by row
 Terrix1 to Terrix4 wait as an icon at the bottom of the screen; after some
 idle minutes they cover it with a pattern drawn row by row, scan after
 scan, until a key, a click or a mouse move: contours of two added profiles
 in the bands of a colour scheme or along a colour ramp, a field grown from
 a seed text, or a wave field. Each can also run as a hack inside a screen
 saver framework.
 .
 The terrix tool draws the same patterns into pictures, and checks and
 prints the programs' configuration files.
CONTROL
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -newermt "@$SOURCE_DATE_EPOCH" -print0 | xargs -0r touch -h -d "@$SOURCE_DATE_EPOCH"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

# Errors fail the package; what lintian only warns of is shown.
lintian_rc=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_rc=$?
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log" || [ "$lintian_rc" -gt 1 ]; then
    fail "lintian found errors in $deb"
fi
echo "package: $deb"
