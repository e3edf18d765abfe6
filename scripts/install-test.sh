#!/usr/bin/env bash
# `terrix idle` becomes the program terrix-idle beside the tool: from the build tree, after an
# install into a scratch prefix, and never from elsewhere; `terrix dialog` becomes
# terrix-dialog in the same way. Without a display terrix-idle says
# so in one line and exits 2, which shows that it ran and found its libraries; a tool with no
# terrix-idle beside it says that instead and exits 1. `terrix session` becomes terrix-session
# in the same way. The pattern files are installed in share/terrix, where the programs look
# for them.
#
#   scripts/install-test.sh BUILD_DIR [CMAKE]
set -euo pipefail

build=$1
cmake=${2:-cmake}

fail() {
    echo "install test: FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
installed=$work/prefix/bin/terrix
[ -x "$installed" ] && [ -x "$work/prefix/bin/terrix-idle" ] ||
    fail "the install holds no terrix and terrix-idle in bin/: $(find "$work/prefix" -type f)"
# The programs find the pattern files in ../share/terrix beside their bin folder.
for data in profcoll.dat stracoll.dat; do
    cmp -s "$build/data/$data" "$work/prefix/share/terrix/$data" ||
        fail "the install holds no share/terrix/$data as the build made it"
done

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
# Run through a link from elsewhere, the tool still finds the program beside its own file.
ln -s "$installed" "$work/linked-terrix"
idle_without_display "$work/linked-terrix" 2 'no display'

mkdir "$work/alone"
cp "$installed" "$work/alone/terrix"
idle_without_display "$work/alone/terrix" 1 "cannot run $work/alone/terrix-idle: No such file"

# `terrix dialog` becomes terrix-dialog beside the installed tool, which needs no display.
env -u DISPLAY "$installed" dialog --program 1 --name about --output "$work/about.png" ||
    fail "the installed terrix dialog failed"
[ -s "$work/about.png" ] || fail "the installed terrix dialog wrote no picture"
echo "install test: $installed dialog: wrote the about dialog's picture"

# `terrix session` becomes terrix-session beside the installed tool, which finds IDLEHOOK in
# the installed library folder and needs no display.
printf 'menu 103\nat 1\nclose\n' >"$work/script"
env -u DISPLAY "$installed" session --program 2 --script "$work/script" --dir "$work" \
    >"$work/session.out" 2>"$work/session.err" ||
    fail "the installed terrix session failed: $(cat "$work/session.err")"
[ "$(head -n 1 "$work/session.out")" = "blank start 0.500" ] && [ -s "$work/terrix2.ini" ] ||
    fail "the installed terrix session did not blank or write terrix2.ini: $(cat "$work/session.out")"
echo "install test: $installed session: blanked and wrote terrix2.ini"

echo "install test: passed"
