#!/usr/bin/env bash
# The Debian package that scripts/package.sh makes of these sources with dpkg-buildpackage:
# lintian finds neither errors nor warnings in it, its version is the build's, it holds the
# programs, their shared code, their manual pages and the package's documents, and its Depends
# name the libraries the programs link. Then it is installed and used: as root, when
# TERRIX_SYSTEM_TESTS=1 says that the test may change the system (a throwaway machine, as under
# CI), by apt-get into the system, where autopkgtest runs the package's own tests
# (debian/tests) on it, and removed again without a file of it left behind; otherwise unpacked
# into a scratch root, where the package's own tests run on the unpacked programs. Either way
# the installed tool and programs say their version, the tool finds its helpers, and a program
# started from its menu entry blanks, unblanks and ends (scripts/installed-desktop-test.sh).
# The package is made under a strict umask (077): its folders are 0755 and its files 0644 or
# 0755 all the same, and (as root) another user runs the tool and a program from it.
#
#   scripts/package-test.sh BUILD_DIR X-WITNESS
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$1
witness=$2

fail() {
    echo "package test: FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
installed_here=
cleanup() {
    if [ -n "$installed_here" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq terrix >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Another user may pass through the scratch folder to the unpacked package.
chmod 0755 "$work"
(umask 077 && "$TERRIX_ROOT/scripts/package.sh" --output "$work" --work "$work/package") \
    >"$work/package.log" 2>&1 || fail "scripts/package.sh failed: $(cat "$work/package.log")"
debs=("$work"/terrix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "scripts/package.sh made no package: $(cat "$work/package.log")"
deb=${debs[0]}
# The build's version, with the changelog's Debian revision.
version=$("$build/tools/terrix/terrix" --version | awk '{print $3}')
revision=$(sed -nE '1s/^terrix \([^)]*-([^)-]+)\).*/\1/p' "$TERRIX_ROOT/debian/changelog")
[ -n "$revision" ] || fail "debian/changelog's last entry has no Debian revision"
[ "$(basename "$deb")" = "terrix_${version}-${revision}_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$deb"), not for version $version-$revision"
! grep -E '^[EW]: ' "$work/package.log" ||
    fail "lintian found errors or warnings in the package"
echo "package test: $(basename "$deb"): lintian reports no error and no warning"

# What it holds and what it needs.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for file in /usr/bin/terrix /usr/bin/terrix1 /usr/bin/terrix2 /usr/bin/terrix3 /usr/bin/terrix4 \
    /usr/share/man/man1/terrix.1.gz /usr/share/man/man1/terrix1.1.gz \
    /usr/share/applications/terrix1.desktop /usr/share/icons/hicolor/48x48/apps/terrix1.png \
    /usr/share/terrix/profcoll.dat /usr/share/doc/terrix/copyright \
    /usr/share/doc/terrix/changelog.Debian.gz; do
    grep -qx -- "$file" "$work/contents" || fail "the package holds no $file"
done
for library in libidlehook.so libterrix-programs.so; do
    grep -Eq "^/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/terrix/$library\$" "$work/contents" ||
        fail "the package holds no $library in its own library folder"
done
odd=$(dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/')
[ -z "$odd" ] || fail "the package holds folders that are not 0755 or files neither 0644 nor 0755: $odd"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libx11-6 libxss1 libfontconfig1 \
    libsystemd0 fonts-dejavu-core; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "the package does not depend on $library: $depends"
done
echo "package test: it holds the programs, their pages and documents, and depends on $depends"

# uses ROOT: the installed tool and programs under ROOT/usr work.
uses() {
    local bin=${1%/}/usr/bin
    "$bin/terrix1" --version | grep -qx "terrix1 (Terrix) $version" || fail "$bin/terrix1 --version: $("$bin/terrix1" --version)"
    "$bin/terrix" --version | grep -qx "terrix (Terrix) $version" || fail "$bin/terrix --version: $("$bin/terrix" --version)"
    if [ "$(id -u)" -eq 0 ]; then
        local binary
        for binary in "$bin/terrix1" "$bin/terrix"; do
            setpriv --reuid=65534 --regid=65534 --clear-groups "$binary" --version >"$work/other.out" 2>&1 ||
                fail "another user cannot run $binary: $(cat "$work/other.out")"
        done
    fi
    # terrix-idle, found among the helpers, says that there is no display.
    local rc=0
    env -u DISPLAY "$bin/terrix" idle 2>"$work/idle.err" || rc=$?
    [ "$rc" -eq 2 ] && grep -q 'no display' "$work/idle.err" ||
        fail "the installed terrix idle exited with $rc: $(cat "$work/idle.err")"
    "$TERRIX_ROOT/scripts/installed-desktop-test.sh" --installed "$1" /usr 2 "$witness" ||
        fail "the installed Terrix2 did not run from its menu entry"
}

if [ "$(id -u)" -eq 0 ] && [ "${TERRIX_SYSTEM_TESTS:-}" = 1 ]; then
    echo "package test: installing it into the system (TERRIX_SYSTEM_TESTS=1)"
    installed_here=1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
        fail "apt-get install failed: $(cat "$work/apt.log")"
    [ "$(command -v terrix1)" = /usr/bin/terrix1 ] || fail "terrix1 on the PATH is $(command -v terrix1)"
    man -w terrix1 | grep -qx /usr/share/man/man1/terrix1.1.gz || fail "man does not find terrix1's page"
    uses /
    # The package's own tests on it, as Debian's CI runs them (the machine is the testbed).
    autopkgtest "$deb" "$work/package/terrix-$version/" -- null >"$work/autopkgtest.log" 2>&1 ||
        fail "autopkgtest failed: $(cat "$work/autopkgtest.log")"
    echo "package test: autopkgtest: $(sed -n '/@@@ summary/,$p' "$work/autopkgtest.log" |
        grep -E '^[^ ]+ +(PASS|FAIL|SKIP|FLAKY)' | tr -s ' ' | paste -sd ';')"
    dpkg -L terrix >"$work/files"
    while IFS= read -r file; do
        [ -d "$file" ] || echo "$file"
    done <"$work/files" >"$work/plain-files"
    [ "$(wc -l <"$work/plain-files")" -gt 50 ] || fail "dpkg lists only $(wc -l <"$work/plain-files") files of the package"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq terrix >"$work/apt.log" 2>&1 ||
        fail "apt-get remove failed: $(cat "$work/apt.log")"
    installed_here=
    status=$(dpkg-query -W -f='${db:Status-Status}' terrix 2>/dev/null) || true
    [ "$status" = not-installed ] || [ -z "$status" ] || fail "after apt-get remove, terrix is $status"
    while IFS= read -r file; do
        [ ! -e "$file" ] && [ ! -L "$file" ] || fail "apt-get remove left $file behind"
    done <"$work/plain-files"
    for folder in /usr/share/terrix /usr/share/doc/terrix /usr/libexec/terrix; do
        [ ! -e "$folder" ] || fail "apt-get remove left the folder $folder behind"
    done
    echo "package test: installed, used and removed; no file of it is left"
else
    echo "package test: unpacking it into a scratch root (set TERRIX_SYSTEM_TESTS=1 as root to install it)"
    dpkg-deb -x "$deb" "$work/root"
    # The programs' shared code and IDLEHOOK from the unpacked package itself.
    for library in libterrix-programs.so libidlehook.so; do
        ldd "$work/root/usr/bin/terrix1" | grep -F "$library => $work/root/usr/bin/../lib/" >/dev/null ||
            fail "the unpacked terrix1 does not load its own $library: $(ldd "$work/root/usr/bin/terrix1")"
    done
    uses "$work/root"
    # The package's own tests, each as autopkgtest runs it (from the source tree, in a scratch
    # folder of its own), on the unpacked programs.
    for test in $(sed -n 's/^Tests: //p' "$TERRIX_ROOT/debian/tests/control"); do
        mkdir "$work/$test"
        (cd "$TERRIX_ROOT" && PATH=$work/root/usr/bin:$PATH AUTOPKGTEST_TMP=$work/$test \
            "debian/tests/$test") >"$work/$test.log" 2>&1 ||
            fail "the package's test $test failed: $(cat "$work/$test.log")"
        echo "package test: debian/tests/$test: $(tail -n 1 "$work/$test.log")"
    done
    echo "package test: unpacked and used"
fi
echo "package test: passed"
