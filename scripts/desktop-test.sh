#!/usr/bin/env bash
# The desktop backend's smoke test, on a virtual X server of its own: platform-demo must
# cover the screen, build up painted rows that a screenshot shows, and hide and exit 0 on
# a key press, and again on a mouse move. Without a display it must say so and exit 1.
#
#   scripts/desktop-test.sh PATH/TO/platform-demo [SCREENSHOT.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=${1:-$TERRIX_ROOT/build/tools/platform-demo/platform-demo}
keep_shot=${2:-}

fail() {
    echo "desktop test: FAILED: $*" >&2
    exit 1
}

terrix_require_packages
[ -x "$demo" ] || fail "no demo program at $demo (build first)"

work=$(mktemp -d)
xvfb_pid=
demo_pid=
cleanup() {
    if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then
        kill "$demo_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# colours FILE GEOMETRY: how many distinct colours the screenshot has in that area.
colours() {
    convert "$1" -crop "$2" +repage -format '%k' info:
}

shoot() {
    import -window root "$1" || fail "could not take a screenshot"
}

# wait_exit SECONDS: waits for the demo to end; its exit code in $demo_rc.
wait_exit() {
    terrix_wait_exit "$demo_pid" "$1" || fail "the demo did not exit within $1 s after the input"
    demo_rc=$terrix_exit_code
    demo_pid=
}

start_demo() {
    "$demo" >"$work/demo.log" 2>&1 &
    demo_pid=$!
}

# Without a display: one line on standard error, exit code 1.
no_display_rc=0
env -u DISPLAY "$demo" >"$work/nodisplay.out" 2>"$work/nodisplay.err" || no_display_rc=$?
[ "$no_display_rc" -eq 1 ] || fail "without a display the demo exited with $no_display_rc, not 1"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] && grep -qi 'display' "$work/nodisplay.err" ||
    fail "without a display the demo did not say so in one line: $(cat "$work/nodisplay.err")"

terrix_start_xvfb 90 "$work/xvfb.log" || fail "could not start Xvfb"
echo "desktop test: Xvfb on $DISPLAY"

# 1. A key press ends the demo.
start_demo
# The screen beneath is blank, so the first painted rows stand out; wait for them generously.
painted=0
for ((i = 0; i < 100; i++)); do
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended by itself: $(cat "$work/demo.log")"
    shoot "$work/shot.png"
    if [ "$(colours "$work/shot.png" 1280x40+0+0)" -gt 100 ]; then
        painted=1
        break
    fi
    sleep 0.2
done
[ "$painted" -eq 1 ] || fail "no painted rows at the top of the screen"
sleep 1.5
shoot "$work/shot.png"
[ -n "$keep_shot" ] && cp "$work/shot.png" "$keep_shot"
top=$(colours "$work/shot.png" 1280x40+0+0)
bottom=$(colours "$work/shot.png" 1280x40+0+680)
# Rows come one per frame, so a scan is far from done: the bottom still shows the screen.
[ "$bottom" -eq 1 ] || fail "the bottom rows are painted already ($bottom colours): rows do not build up"
[ "$top" -gt 100 ] || fail "the top rows have only $top colours"
xwininfo -root -children | grep -q '1280x720+0+0' || fail "no window covers the screen"

xdotool key space
wait_exit 10
[ "$demo_rc" -eq 0 ] || fail "after a key press the demo exited with $demo_rc: $(cat "$work/demo.log")"
shoot "$work/after.png"
[ "$(colours "$work/after.png" 1280x720+0+0)" -eq 1 ] || fail "the screen still shows the demo after it ended"
echo "desktop test: key press: $(cat "$work/demo.log")"

# 2. A mouse move ends it too; the demo's first move only records where the pointer is.
xdotool mousemove 200 200
start_demo
for ((i = 0; i < 100; i++)); do
    shoot "$work/shot.png"
    [ "$(colours "$work/shot.png" 1280x40+0+0)" -gt 100 ] && break
    sleep 0.2
done
xdotool mousemove 600 400
sleep 0.3
xdotool mousemove 640 420
wait_exit 10
[ "$demo_rc" -eq 0 ] || fail "after a mouse move the demo exited with $demo_rc: $(cat "$work/demo.log")"
echo "desktop test: mouse move: $(cat "$work/demo.log")"

echo "desktop test: passed"
