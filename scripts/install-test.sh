#!/usr/bin/env bash
# The install of a build, into a scratch prefix and, through DESTDIR, under /usr in a scratch
# root:
#
# - it holds exactly the promised files: the programs and the tool in bin/; IDLEHOOK and the
#   programs' shared code (libterrix-programs.so) in a library folder of the programs' own,
#   found through their run paths alone, relative to their folders; the tool's helpers in libexec/terrix/; the pattern files in share/terrix/ as the
#   build made them; each program's icon in the hicolor theme at every size (PNG of that size)
#   and drawn (SVG); its menu entry, valid, starting the installed program by name under /usr
#   and by its full path under another prefix; its description for a screen saver's settings;
#   the manual pages of the programs and the tool, compressed without name or time, which man
#   renders without a warning and which describe their options, their exit status, their
#   files and every environment variable that the code reads.
# - `terrix idle` becomes the program terrix-idle among the helpers, and never from elsewhere;
#   `terrix dialog` and `terrix session` become terrix-dialog and terrix-session the same way.
#   Without a display terrix-idle says so in one line and exits 2, which shows that it ran and
#   found its libraries; a tool with no terrix-idle near it says that instead and exits 1.
# - Without --data the tool reads the pattern files where the programs find them: run from the
#   repository root, the build's; installed, the install's; a file found nowhere is named with
#   the places it was looked for in.
# - Made under a strict umask (077), the install is still everyone's: its folders are 0755, its
#   files 0644 or 0755, and (as root) another user runs the installed programs and the tool.
#
#   scripts/install-test.sh BUILD_DIR [CMAKE]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
cmake=${2:-cmake}

fail() {
    echo "install test: FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Another user may pass through the scratch folder to what is installed there.
chmod 0755 "$work"
(umask 077 && "$cmake" --install "$build" --prefix "$work/prefix") >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
(umask 077 && DESTDIR=$work/root "$cmake" --install "$build" --prefix /usr) >"$work/install.log" ||
    fail "cmake --install with DESTDIR failed: $(cat "$work/install.log")"

# The files promised, relative to the prefix; LIBDIR is where IDLEHOOK lies.
promised() {
    local n size
    echo bin/terrix
    for n in 1 2 3 4; do
        echo "bin/terrix$n"
        for size in 16 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x$size/apps/terrix$n.png"
        done
        echo "share/icons/hicolor/scalable/apps/terrix$n.svg"
        echo "share/applications/terrix$n.desktop"
        echo "share/xscreensaver/config/terrix$n.xml"
        echo "share/man/man1/terrix$n.1.gz"
    done
    echo share/man/man1/terrix.1.gz
    echo "$1/libidlehook.so"
    echo "$1/libterrix-programs.so"
    echo libexec/terrix/terrix-idle
    echo libexec/terrix/terrix-dialog
    echo libexec/terrix/terrix-session
    echo share/terrix/profcoll.dat
    echo share/terrix/stracoll.dat
}

# check_tree PREFIX WHERE: the install under WHERE (PREFIX inside its root) holds what is
# promised, each file as it should be.
check_tree() {
    local prefix=$1 tree=$2 library
    library=$(cd "$tree" && find . -name libidlehook.so -printf '%h\n' | sed 's|^\./||')
    [ "$(wc -l <<<"$library")" -eq 1 ] && [[ "$library" == lib*/terrix ]] ||
        fail "$tree: libidlehook.so is not in one library folder of the programs' own: $library"
    (cd "$tree" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/held"
    promised "$library" | sort >"$work/promised"
    diff "$work/promised" "$work/held" >"$work/diff" ||
        fail "$tree does not hold what is promised (< missing, > not promised): $(cat "$work/diff")"

    local data
    for data in profcoll.dat stracoll.dat; do
        cmp -s "$build/data/$data" "$tree/share/terrix/$data" ||
            fail "$tree/share/terrix/$data is not the file the build made"
    done

    # The icons: a PNG's width and height (its IHDR) are its folder's size.
    local png size dimensions
    for png in "$tree"/share/icons/hicolor/*x*/apps/*.png; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
        [ "$dimensions" = "$size" ] || fail "$png is $dimensions, not $size"
    done
    grep -q '<svg' "$tree/share/icons/hicolor/scalable/apps/terrix1.svg" || fail "terrix1.svg is no SVG"

    # The menu entries: valid, and starting the installed program.
    local n entry exec
    for n in 1 2 3 4; do
        entry=$tree/share/applications/terrix$n.desktop
        desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
        exec=$(sed -n 's/^Exec=//p' "$entry")
        if [ "$prefix" = /usr ]; then
            [ "$exec" = "terrix$n" ] || fail "$entry starts '$exec', not terrix$n by name"
        else
            [ "$exec" = "$prefix/bin/terrix$n" ] || fail "$entry starts '$exec', not $prefix/bin/terrix$n"
        fi
        grep -qx "Icon=terrix$n" "$entry" || fail "$entry names no icon terrix$n"
        grep -q "<screensaver name=\"terrix$n\"" "$tree/share/xscreensaver/config/terrix$n.xml" ||
            fail "terrix$n.xml describes no hack terrix$n"
    done

    # The manual pages: gzip -9n (no name, no time: flags and time are zero), rendered by man
    # as lintian has it rendered, without a warning, with the options.
    local page text
    for page in "$tree"/share/man/man1/*.1.gz; do
        [ "$(od -An -tu1 -j3 -N5 "$page" | tr -s ' ')" = " 0 0 0 0 0" ] ||
            fail "$page was not compressed with gzip -n"
        LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
            >/dev/null 2>"$work/man.err" || fail "man cannot render $page: $(cat "$work/man.err")"
        [ ! -s "$work/man.err" ] || fail "man warns of $page: $(cat "$work/man.err")"
        text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page")
        sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO")
        case $page in
            */terrix.1.gz)
                options=(--version --help-all "terrix render:" --scans "terrix desktop-file:" --kind)
                sources=(tools/terrix)
                ;;
            *)
                options=(--hack --window-id --root --version XSCREENSAVER_WINDOW
                    "$(basename "$page" .1.gz).ini.bad" share/terrix/ /dev/shm/terrix-idlehook-)
                sections+=("THE ICON AND ITS MENU" "THE PATTERN DIALOG" "THE OPTIONS DIALOG")
                sources=(shell platform idlehook programs)
                ;;
        esac
        for section in "${sections[@]}"; do
            grep -q "^$section\$" <<<"$text" || fail "$page has no $section"
        done
        for option in "${options[@]}"; do
            grep -qF -- "$option" <<<"$text" || fail "$page does not describe $option"
        done
        # Every variable that the code reads by its name is in the page's ENVIRONMENT.
        local variable variables
        variables=$(cd "$root" && grep -rhoE --include='*.cpp' --exclude-dir=tests \
            '(getenv|EnvironmentVariable)\("[A-Z_]+"\)' "${sources[@]}" | grep -oE '[A-Z_]{2,}' | sort -u)
        [ -n "$variables" ] || fail "no variable read by name found in ${sources[*]}"
        for variable in $variables; do
            sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' <<<"$text" | grep -qE "^       ([A-Z_]+, )*$variable\b" ||
                fail "$page does not describe the variable $variable in its ENVIRONMENT"
        done
    done

    # The run paths: relative to each binary's folder, naming IDLEHOOK's; no other.
    local binary runpath expected
    for binary in bin/terrix1 bin/terrix2 bin/terrix3 bin/terrix4 libexec/terrix/terrix-idle \
        libexec/terrix/terrix-session; do
        runpath=$(readelf -d "$tree/$binary" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\1 \2/p')
        expected="RUNPATH \$ORIGIN/$(realpath -ms --relative-to="/$(dirname "$binary")" "/$library")"
        [ "$runpath" = "$expected" ] || fail "$binary has '$runpath', not '$expected'"
        # Loaded from the install, nowhere else.
        ldd "$tree/$binary" | grep "libidlehook\.so => $tree/$(dirname "$binary")/[./]*$library/libidlehook\.so " >/dev/null ||
            fail "$binary does not load the installed IDLEHOOK: $(env -u LD_LIBRARY_PATH ldd "$tree/$binary" | grep idlehook)"
    done
    # The programs' shared code beside IDLEHOOK, loaded from there, finding IDLEHOOK beside it.
    runpath=$(readelf -d "$tree/$library/libterrix-programs.so" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\1 \2/p')
    [ "$runpath" = "RUNPATH \$ORIGIN" ] || fail "libterrix-programs.so has '$runpath', not 'RUNPATH \$ORIGIN'"
    for binary in bin/terrix1 bin/terrix2 bin/terrix3 bin/terrix4; do
        ldd "$tree/$binary" | grep "libterrix-programs\.so => $tree/$(dirname "$binary")/[./]*$library/libterrix-programs\.so " >/dev/null ||
            fail "$binary does not load the installed libterrix-programs.so: $(env -u LD_LIBRARY_PATH ldd "$tree/$binary" | grep terrix-programs)"
    done
    if readelf -d "$tree/bin/terrix" | grep -E '\((RPATH|RUNPATH)\)' >/dev/null; then
        fail "the tool, which loads no IDLEHOOK, has a run path"
    fi

    # The modes, set by the install whatever the umask it ran under.
    local odd
    odd=$(cd "$tree" && find . \( \( -type d ! -perm 0755 \) -o \( -type f ! -perm 0644 ! -perm 0755 \) \) \
        -printf '%m %p\n')
    [ -z "$odd" ] || fail "$tree holds folders that are not 0755 or files neither 0644 nor 0755: $odd"
    for binary in bin/terrix bin/terrix1 bin/terrix2 bin/terrix3 bin/terrix4 libexec/terrix/terrix-idle \
        libexec/terrix/terrix-dialog libexec/terrix/terrix-session; do
        [ "$(stat -c %a "$tree/$binary")" = 755 ] || fail "$tree/$binary is not 0755"
    done
    echo "install test: $tree holds what is promised: entries, pages, icons, run paths and modes as they should be"
}

unset LD_LIBRARY_PATH
check_tree "$work/prefix" "$work/prefix"
check_tree /usr "$work/root/usr"

installed=$work/prefix/bin/terrix

# Another user runs what was installed under a strict umask: the programs load IDLEHOOK from
# its folder, and the tool says its version.
if [ "$(id -u)" -eq 0 ]; then
    for binary in "$work/prefix/bin/terrix1" "$work/prefix/bin/terrix4" "$installed"; do
        setpriv --reuid=65534 --regid=65534 --clear-groups env -u DISPLAY "$binary" --version \
            >"$work/out" 2>&1 || fail "another user cannot run $binary: $(cat "$work/out")"
        grep -q "(Terrix) " "$work/out" || fail "$binary --version said: $(cat "$work/out")"
    done
    echo "install test: another user runs the programs and the tool installed under umask 077"
else
    echo "install test: another user's run of the install is checked as root only"
fi

# idle_without_display TOOL RC PATTERN: runs `TOOL idle` without a display.
idle_without_display() {
    local rc=0
    env -u DISPLAY "$1" idle >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" -eq "$2" ] || fail "$1 idle exited with $rc, not $2: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$3" "$work/err" ||
        fail "$1 idle did not say '$3' in one line: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$1 idle wrote to its output: $(cat "$work/out")"
    echo "install test: $1 idle: $(cat "$work/err")"
}

idle_without_display "$build/tools/terrix/terrix" 2 'no display'
idle_without_display "$installed" 2 'no display'
idle_without_display "$work/root/usr/bin/terrix" 2 'no display'
# Run through a link from elsewhere, the tool still finds the program near its own file.
ln -s "$installed" "$work/linked-terrix"
idle_without_display "$work/linked-terrix" 2 'no display'

mkdir "$work/alone"
cp "$installed" "$work/alone/terrix"
idle_without_display "$work/alone/terrix" 1 "cannot run $work/alone/terrix-idle: No such file"

# Without --data the tool reads the pattern files where the programs find them: run from the
# repository root, the build's; installed, the install's, here made to differ from the build's
# by a profile of their own. The user's folder for the programs is an empty one.
tool_finds_data() {
    local where=$1 tool=$2 expected=$3
    (cd "$where" && env -u DISPLAY XDG_CONFIG_HOME="$work/no-config" "$tool" data list profcoll.dat) \
        >"$work/out" 2>"$work/err" || fail "$tool data list profcoll.dat in $where failed: $(cat "$work/err")"
    diff "$expected" "$work/out" >"$work/diff" ||
        fail "$tool data list profcoll.dat in $where did not list $4: $(cat "$work/diff")"
    (cd "$where" && env -u DISPLAY XDG_CONFIG_HOME="$work/no-config" "$tool" render --program 1 \
        --x-profile "$5" --y-profile 3 --strata 12 --size 32x32 --output "$work/render.png") \
        2>"$work/err" || fail "$tool render in $where failed: $(cat "$work/err")"
    [ -s "$work/render.png" ] || fail "$tool render in $where wrote no picture"
    echo "install test: $tool in $where: listed and drew from $4"
}
repository=$(cd "$(dirname "$0")/.." && pwd)
"$build/tools/terrix/terrix" data list "$build/data/profcoll.dat" >"$work/build-profiles"
tool_finds_data "$repository" "$build/tools/terrix/terrix" "$work/build-profiles" \
    "the build's pattern files" 3
printf 'profile 3 kind 0\n  1 2 3\nprofile 900 kind 0\n  4 5\n' >"$work/profiles.txt"
"$installed" data build --profiles "$work/profiles.txt" --strata "$repository/data/strata.txt" \
    --output "$work/prefix/share/terrix" || fail "cannot build the install's own pattern files"
"$installed" data list "$work/prefix/share/terrix/profcoll.dat" >"$work/installed-profiles"
mkdir "$work/elsewhere"
tool_finds_data "$work/elsewhere" "$installed" "$work/installed-profiles" \
    "the installed pattern files" 900
# `terrix dialog` finds them there too.
env -u DISPLAY XDG_CONFIG_HOME="$work/no-config" "$installed" dialog --program 1 --name patterns \
    --output "$work/patterns.png" 2>"$work/err" || fail "the installed terrix dialog --name patterns failed: $(cat "$work/err")"
[ -s "$work/patterns.png" ] || fail "the installed terrix dialog wrote no picture of the pattern dialog"
# A file found nowhere is named with the places looked in, the install's among them.
rc=0
(cd "$work/elsewhere" && env -u DISPLAY XDG_CONFIG_HOME="$work/no-config" "$installed" data list \
    nothing.dat) >/dev/null 2>"$work/err" || rc=$?
[ "$rc" -eq 2 ] && grep -qF "nothing.dat was not found: looked in $work/elsewhere, $work/no-config/terrix, $work/prefix/share/terrix" "$work/err" ||
    fail "the installed tool, of a file found nowhere, said (exit $rc): $(cat "$work/err")"
echo "install test: $installed of a file found nowhere: $(cat "$work/err")"

# `terrix dialog` becomes terrix-dialog among the installed helpers, which needs no display.
env -u DISPLAY "$installed" dialog --program 1 --name about --output "$work/about.png" ||
    fail "the installed terrix dialog failed"
[ -s "$work/about.png" ] || fail "the installed terrix dialog wrote no picture"
echo "install test: $installed dialog: wrote the about dialog's picture"

# `terrix session` becomes terrix-session among the installed helpers, which finds IDLEHOOK in
# the installed library folder and the installed pattern files, and needs no display.
printf 'menu 103\nat 1\nclose\n' >"$work/script"
env -u DISPLAY "$installed" session --program 2 --script "$work/script" --dir "$work" \
    >"$work/session.out" 2>"$work/session.err" ||
    fail "the installed terrix session failed: $(cat "$work/session.err")"
[ "$(head -n 1 "$work/session.out")" = "blank start 0.500" ] && [ -s "$work/terrix2.ini" ] ||
    fail "the installed terrix session did not blank or write terrix2.ini: $(cat "$work/session.out")"
echo "install test: $installed session: blanked and wrote terrix2.ini"
# In a fresh folder of its own, the session copies the installed pattern files there, not the
# build's: marked so that they are told apart, whatever the program then makes of them.
mkdir "$work/fresh"
printf 'installed' >>"$work/prefix/share/terrix/stracoll.dat"
env -u DISPLAY TMPDIR="$work/fresh" XDG_CONFIG_HOME="$work/no-config" "$installed" session \
    --program 1 --script "$work/script" \
    >"$work/session.out" 2>"$work/session.err" || true
cmp -s "$work"/fresh/terrix-session-*/stracoll.dat "$work/prefix/share/terrix/stracoll.dat" ||
    fail "the installed terrix session did not copy the installed pattern files: $(cat "$work/session.err")"
echo "install test: $installed session: copied the installed pattern files"

echo "install test: passed"
