#!/usr/bin/env bash
# Builds the Debian package terrix_<version>_<architecture>.deb from the source package in
# debian/, with dpkg-buildpackage, and checks it with lintian, which must report neither an
# error nor a warning. The sources are copied first (without the build folders and the Git
# data), so that the build's files and dpkg-buildpackage's output stay out of the tree; the
# package's file times come from the changelog's last date (dpkg-buildpackage's
# SOURCE_DATE_EPOCH), so that the same sources give the same package. Prints where the
# package is.
#
#   scripts/package.sh [--output DIR] [--work DIR]
#
# --output: the folder to write the package to, default the project's; --work: the folder to
# copy the sources into and build them in, default build-package/ (an earlier copy and
# package there are removed first).
# DEB_BUILD_OPTIONS is passed on (parallel=N, nocheck, ...); without a parallel= in it the
# build runs on every core.
#
# The maintainer is debian/control's Maintainer field, and nowhere else: each changelog entry's
# trailer must name the same (`dch` makes it so with DEBEMAIL set to that value), which is
# checked here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The package's files and folders are everyone's whatever the packager's umask (dpkg-deb
# refuses a control folder that others cannot read, and lintian files that they cannot).
umask 022

fail() {
    echo "package: $*" >&2
    exit 1
}

output=$TERRIX_ROOT
work=$TERRIX_ROOT/build-package
while [ $# -gt 0 ]; do
    case $1 in
        --output) output=${2:?--output needs a folder}; shift 2 ;;
        --work) work=${2:?--work needs a folder}; shift 2 ;;
        *) fail "unknown argument '$1' (usage: scripts/package.sh [--output DIR] [--work DIR])" ;;
    esac
done

terrix_require_packages build "${TERRIX_PACKAGE_PACKAGES[@]}"

# The source package's version and maintainer agree with the sources.
changelog=$TERRIX_ROOT/debian/changelog
version=$(sed -nE '1s/^terrix \(([^)]*)\).*/\1/p' "$changelog")
[ -n "$version" ] || fail "$changelog does not start with an entry of terrix"
upstream=$(sed -nE 's/^project\(Terrix VERSION ([^ )]+).*/\1/p' "$TERRIX_ROOT/CMakeLists.txt")
[ "${version%-*}" = "$upstream" ] ||
    fail "the sources are version $upstream, the changelog's last entry $version: add an entry"
maintainer=$(sed -n 's/^Maintainer: //p' "$TERRIX_ROOT/debian/control")
[ -n "$maintainer" ] || fail "debian/control names no Maintainer"
trailer=$(grep -m1 '^ -- ' "$changelog" | sed -E 's/^ -- (.*>)  .*$/\1/')
[ "$trailer" = "$maintainer" ] ||
    fail "the changelog's last entry is signed '$trailer', not the Maintainer '$maintainer'"

# A fresh copy of the sources, beside which dpkg-buildpackage writes its files.
source_dir=$work/terrix-${version%-*}
rm -rf "$source_dir" "$work"/terrix_* "$work"/terrix-dbgsym_*
mkdir -p "$source_dir"
(cd "$TERRIX_ROOT" && tar -c --exclude='./build' --exclude='./build-*' --exclude=./.git \
    --exclude='./*.deb' --exclude='./obj-*' --exclude=./.cache .) | tar -x -C "$source_dir"

if [[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]]; then
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$(nproc)"
fi
# The debugging symbols' package is not wanted here, only the package itself.
export DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS noautodbgsym"
(cd "$source_dir" && dpkg-buildpackage -us -uc -b) >"$work/dpkg-buildpackage.log" 2>&1 ||
    fail "dpkg-buildpackage failed (all of it in $work/dpkg-buildpackage.log): $(tail -n 30 "$work/dpkg-buildpackage.log")"

architecture=$(dpkg --print-architecture)
name=terrix_${version}_$architecture
[ -f "$work/$name.deb" ] || fail "dpkg-buildpackage made no $name.deb: $(ls "$work")"

lintian_rc=0
lintian --fail-on error,warning --tag-display-limit 0 "$work/${name}.changes" \
    >"$work/lintian.log" 2>&1 || lintian_rc=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_rc" -eq 0 ] || fail "lintian found errors or warnings in $name.deb"

mkdir -p "$output"
deb=$(cd "$output" && pwd)/$name.deb
cp "$work/$name.deb" "$deb"
echo "package: $deb"
