#!/usr/bin/env bash
# The idle hook on a virtual X server of its own: input that xdotool sends to the root window
# must move GETLASTEVENTTIME within 100 ms, from each input source, and `terrix idle` must
# name its source and count the idle seconds. Without a display `terrix idle` says so and
# exits 2.
#
#   scripts/idle-desktop-test.sh PATH/TO/idlehook_desktop_probe PATH/TO/terrix
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

probe=$1
terrix=$2

fail() {
    echo "idle desktop test: FAILED: $*" >&2
    exit 1
}

terrix_require_packages
[ -x "$probe" ] || fail "no probe at $probe (build first)"
[ -x "$terrix" ] || fail "no terrix tool at $terrix (build first)"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Our own segment, apart from any real session on the same display number.
export TERRIX_IDLEHOOK_SEGMENT="/terrix-idlehook-desktop-test-$$"
trap 'cleanup; rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"' EXIT

# Without a display: one line on standard error, exit code 2.
rc=0
env -u DISPLAY "$terrix" idle >"$work/nodisplay.out" 2>"$work/nodisplay.err" || rc=$?
[ "$rc" -eq 2 ] || fail "without a display terrix idle exited with $rc, not 2"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] && grep -qi 'display' "$work/nodisplay.err" ||
    fail "without a display terrix idle did not say so in one line: $(cat "$work/nodisplay.err")"

terrix_start_xvfb 120 "$work/xvfb.log" || fail "could not start Xvfb"
echo "idle desktop test: Xvfb on $DISPLAY"

# Each source, with the fallbacks forced; the probe checks the 100 ms itself.
for source in record xinput2 screensaver; do
    timeout 60 "$probe" "$source" >"$work/probe.log" 2>&1 || fail "$(cat "$work/probe.log")"
    cat "$work/probe.log"
    grep -qi "$(case $source in record) echo RECORD ;; xinput2) echo XInput2 ;; *) echo 'screen saver' ;; esac)" \
        "$work/probe.log" || fail "the probe did not use the $source source"
done

# terrix idle: the source first, then one line a second counting up from the installation.
timeout 30 "$terrix" idle --lines 3 >"$work/idle.out" 2>"$work/idle.err" ||
    fail "terrix idle failed: $(cat "$work/idle.err")"
cat "$work/idle.out"
[ "$(sed -n 1p "$work/idle.out")" = "input source: the RECORD extension (every key, button and pointer event on the display)" ] ||
    fail "terrix idle did not name its source first"
sed -n '2,4p' "$work/idle.out" | grep -Exq 'idle [0-9]+\.[0-9] s' || fail "lines not of the form 'idle S s'"
[ "$(grep -Ec '^idle [0-9]+\.[0-9] s$' "$work/idle.out")" -eq 3 ] || fail "not three idle lines"
first=$(sed -n 2p "$work/idle.out" | awk '{print $2}')
last=$(sed -n 4p "$work/idle.out" | awk '{print $2}')
awk -v a="$first" -v b="$last" 'BEGIN { exit !(b - a >= 1.5 && a < 2) }' ||
    fail "the idle time did not count up from the installation ($first, then $last)"

# Input meanwhile starts it again.
( sleep 1.6; xdotool key shift ) &
typist=$!
timeout 30 "$terrix" idle --lines 3 >"$work/idle2.out" 2>&1 || fail "terrix idle failed again"
wait "$typist"
cat "$work/idle2.out"
last=$(sed -n 4p "$work/idle2.out" | awk '{print $2}')
awk -v b="$last" 'BEGIN { exit !(b < 2) }' || fail "input did not restart the idle time ($last)"

echo "idle desktop test: passed"
