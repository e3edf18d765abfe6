#!/usr/bin/env bash
# The desktop test of dialogs, controls, menus and icons, on a virtual X server of its own,
# first without a window manager and then under openbox: dialog-demo shows its icon; a click on
# it opens the system menu; its item opens the dialog; typing (é too), Tab, Space, Enter and
# Escape give the expected lines; a second demo finds the first and exits 0; SIGTERM ends the
# demo through WM_CLOSE with exit code 0. Screenshots of the dialog at 96 and 192 dpi are kept
# when a folder is given.
#
#   scripts/dialog-demo-test.sh PATH/TO/dialog-demo [SHOT-FOLDER]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=${1:-$TERRIX_ROOT/build/tools/dialog-demo/dialog-demo}
shots=${2:-}

fail() {
    echo "dialog-demo test: FAILED: $*" >&2
    [ -n "${work:-}" ] && [ -f "$work/demo.out" ] && sed 's/^/  demo: /' "$work/demo.out" >&2
    exit 1
}

terrix_require_packages
[ -x "$demo" ] || fail "no demo program at $demo (build first)"

work=$(mktemp -d)
xvfb_pid=
wm_pid=
demo_pid=
cleanup() {
    for pid in "$demo_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

start_demo() {
    : >"$work/demo.out"
    "$demo" >"$work/demo.out" 2>"$work/demo.err" &
    demo_pid=$!
}

# expect LINE [SECONDS]: waits until the demo has printed exactly this line.
expect() {
    local i
    for ((i = 0; i < ${2:-5} * 20; i++)); do
        grep -qxF -- "$1" "$work/demo.out" && return 0
        kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended before printing: $1"
        sleep 0.05
    done
    fail "the demo did not print: $1"
}

# window_of NAME: the id of our visible window with that title, waiting for it.
window_of() {
    local i id
    for ((i = 0; i < 100; i++)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# geometry ID: "X Y WIDTH HEIGHT" of a window on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# wait_exit SECONDS: waits for the demo to end; its exit code in $demo_rc.
wait_exit() {
    terrix_wait_exit "$demo_pid" "$1" || fail "the demo did not exit within $1 s"
    demo_rc=$terrix_exit_code
    demo_pid=
}

open_dialog() {
    local icon x y w h
    icon=$(window_of dialog-demo) || fail "no icon titled dialog-demo"
    read -r x y w h < <(geometry "$icon")
    [ $((y + h)) -eq 720 ] || fail "the icon is not at the bottom of the screen ($x $y $w $h)"
    xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 1
    # The menu is open when a key reaches it: the mnemonic of "&Open Dialog...".
    sleep 0.3
    xdotool key o
    expect "WM_SYSCOMMAND 101"
    dialog=$(window_of Demo) || fail "the dialog did not open"
    read -r _ _ dialog_width _ < <(geometry "$dialog")
    sleep 0.3
}

# One run of the whole script, under whichever window manager runs (or none).
drive() {
    local label=$1 dpi=$2
    echo "dialog-demo test ($label): start"
    start_demo
    open_dialog
    # Dialog units follow the dialog font, which follows the density.
    if [ "$dpi" -eq 96 ]; then
        width_96=$dialog_width
    elif [ $((dialog_width * 10)) -lt $((width_96 * 18)) ]; then
        fail "at $dpi dpi the dialog is $dialog_width px wide, against $width_96 px at 96 dpi"
    fi
    # The focus is on edit 120 when the dialog opens. É has a key of its own (the demo keeps
    # the server from starting afresh meanwhile): xdotool would otherwise lend it a spare key
    # for a moment, which a program reading the key a little later finds given back already.
    xmodmap -e "keycode 96 = eacute Eacute"
    xdotool type --delay 40 'a'
    xdotool key eacute
    expect 'EN_UPDATE 120 "a"'
    expect 'EN_UPDATE 120 "aé"'
    xdotool key Tab
    xdotool type --delay 40 'z'
    expect 'EN_UPDATE 121 "z"'
    xdotool key Tab space
    expect "BN_CLICKED 130 checked=1"
    xdotool key Tab Down
    expect "BN_CLICKED 141 checked=1"
    if [ -n "$shots" ]; then
        import -window root "$shots/dialog-demo-$label-$dpi.png"
    fi
    xdotool key Return
    expect "EndDialog 1"

    open_dialog
    xdotool key Escape
    expect "EndDialog 2"

    # A second demo finds the first and ends at once.
    local second_rc=0
    "$demo" >"$work/second.out" 2>&1 || second_rc=$?
    [ "$second_rc" -eq 0 ] || fail "the second demo exited with $second_rc"
    grep -qxF "already running" "$work/second.out" || fail "the second demo said: $(cat "$work/second.out")"

    kill -TERM "$demo_pid"
    wait_exit 5
    [ "$demo_rc" -eq 0 ] || fail "after SIGTERM the demo exited with $demo_rc"
    grep -qxF "WM_CLOSE" "$work/demo.out" || fail "SIGTERM did not reach the demo as WM_CLOSE"
    echo "dialog-demo test ($label): passed"
}

terrix_start_xvfb 110 "$work/xvfb.log" || fail "could not start Xvfb"
echo "dialog-demo test: Xvfb on $DISPLAY"

drive "no-wm" 96
echo "Xft.dpi: 192" | xrdb -nocpp -merge
xrdb -query | grep -q 'Xft.dpi:.*192' || fail "could not set the density"
drive "no-wm" 192
xrdb -remove

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
drive "openbox" 96

echo "dialog-demo test: passed"
