#!/usr/bin/env bash
# What the display makes of our windows' roles, on a virtual X server of its own, first with
# no window manager, then under openbox: the icon at the bottom of the screen, below the
# other windows, with its class and our mark; the dialog over its owner, undecorated, with
# the focus; the menu holding the keyboard and the pointer until it closes; a second program
# of ours putting its icon beside the first; a second instance finding the first and raising
# it; the platform's own system menu on an icon, chosen by its mnemonic; the window
# manager's close request, the session's signals and the loss of the display
# all ending the program through WM_CLOSE with exit code 0; the blank window over a
# full-screen window; the clipboard with xclip; the desktop's density.
#
#   scripts/window-roles-test.sh PATH/TO/window-role-probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

probe=${1:-$TERRIX_ROOT/build/platform/window-role-probe}

fail() {
    echo "window roles test: FAILED: $*" >&2
    if [ -n "$xvfb_pid" ]; then
        echo "--- the display: focus $(xdotool getwindowfocus 2>&1)" >&2
        xwininfo -root -children 2>&1 | grep -i -E 'probe|error' >&2 || true
    fi
    for log in "$work"/*.log; do
        [ -e "$log" ] && echo "--- $(basename "$log"):" >&2 && cat "$log" >&2
    done
    exit 1
}

terrix_require_packages
[ -x "$probe" ] || fail "no probe at $probe (build first)"

work=$(mktemp -d)
# Each test its own lock folder: the instance locks are per user and display.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
xvfb_pid=
openbox_pid=
declare -A pids=()
cleanup() {
    local name
    for name in "${!pids[@]}"; do
        kill "${pids[$name]}" 2>/dev/null || true
    done
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# start NAME ARGS...: runs the probe in the background, its output in NAME.log.
start() {
    local name=$1
    shift
    "$probe" "$@" >"$work/$name.log" 2>&1 &
    pids[$name]=$!
}

# expect NAME TEXT: waits up to 10 s for a line of NAME's output that holds TEXT.
expect() {
    local i
    for ((i = 0; i < 100; i++)); do
        grep -qF -- "$2" "$work/$1.log" && return 0
        sleep 0.1
    done
    fail "$1 did not print \"$2\""
}

# finish NAME: waits up to 5 s for NAME to end and fails unless it exits with 0.
finish() {
    local pid=${pids[$1]} i rc=0
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$1 did not end"
    wait "$pid" || rc=$?
    unset "pids[$1]"
    [ "$rc" -eq 0 ] || fail "$1 exited with $rc"
}

window() {
    xdotool search --name "^$1\$" | head -1
}

# soon COMMAND...: whether the command succeeds within 3 s; a loaded machine is slow to show.
soon() {
    terrix_soon 3 "$@"
}

# grabs_are STATE: whether another client would find the keyboard and pointer STATE.
grabs_are() {
    [ "$(grabs)" = "keyboard $1 pointer $1" ]
}

# pixel_is X Y COLOUR: whether the screen shows the colour (#RRGGBB) at the point.
pixel_is() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -q "$3"
}

# geometry ID: "WIDTHxHEIGHT+X+Y" on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {printf "%dx%d+%d+%d", w, h, x, y}'
}

property() {
    xprop -id "$1" "$2"
}

focus() {
    xdotool getwindowfocus
}

focus_is() {
    [ "$(focus)" = "$1" ]
}

grabs() {
    "$probe" grab
}

check_roles() {
    local manager=$1
    start first roles ProbeA
    expect first "ready"
    # A key of its own for é, while a client keeps the server from starting afresh: xdotool
    # would otherwise lend it a spare key for a moment, which a program that reads the key a
    # little later finds given back already.
    xmodmap -e "keycode 96 = eacute Eacute"
    local icon dialog
    icon=$(window "Probe Icon")
    dialog=$(window "Probe Dialog")
    [ -n "$icon" ] && [ -n "$dialog" ] || fail "($manager) the icon or the dialog is not on the display"

    # The icon: at the bottom left, below the others, out of the task bar, found by its class.
    local place
    place=$(geometry "$icon")
    grep -qF "icon at $place" "$work/first.log" || fail "($manager) the icon lies at $place"
    [[ "$place" =~ ^([0-9]+)x([0-9]+)\+0\+([0-9]+)$ ]] &&
        [ $((BASH_REMATCH[2] + BASH_REMATCH[3])) -eq 720 ] ||
        fail "($manager) the icon at $place is not at the bottom left"
    local width=${BASH_REMATCH[1]}
    property "$icon" WM_CLASS | grep -qF '"ProbeA", "ProbeA"' || fail "($manager) the icon's class: $(property "$icon" WM_CLASS)"
    property "$icon" _NET_WM_STATE | grep -q '_NET_WM_STATE_BELOW' || fail "($manager) the icon is not kept below"
    property "$icon" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_TASKBAR' || fail "($manager) the icon is in the task bar"
    property "$icon" _TERRIX_ICON | grep -q '=' || fail "($manager) the icon bears no mark"

    # The dialog: a modal dialog of the icon's, with the focus.
    property "$dialog" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DIALOG' || fail "($manager) the dialog's type"
    property "$dialog" _NET_WM_STATE | grep -q '_NET_WM_STATE_MODAL' || fail "($manager) the dialog is not modal"
    [ "$(property "$dialog" WM_TRANSIENT_FOR | awk '{print $NF}')" = "$(printf '0x%x' "$icon")" ] ||
        fail "($manager) the dialog belongs to $(property "$dialog" WM_TRANSIENT_FOR)"
    soon focus_is "$dialog" || fail "($manager) the focus is on $(focus), not on the dialog"
    if [ "$manager" = openbox ]; then
        for w in "$icon" "$dialog"; do
            [ "$(property "$w" _NET_FRAME_EXTENTS)" = "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ] ||
                fail "(openbox) a frame around $(xprop -id "$w" WM_NAME)"
        done
    fi
    xdotool key a
    expect first "ProbeDialog WM_CHAR 97"

    # The icon opened as a normal window is made anew, painted, and an icon again after.
    xdotool key n
    expect first "main normal"
    icon=$(window "Probe Icon")
    property "$icon" _NET_WM_STATE | grep -q '_NET_WM_STATE_BELOW' && fail "($manager) the opened window is kept below"
    property "$icon" _TERRIX_ICON | grep -q '=' && fail "($manager) the opened window bears the icon's mark"
    soon pixel_is 10 690 '#008000' || fail "($manager) the opened window is not painted"
    xdotool key i
    expect first "main icon"
    icon=$(window "Probe Icon")
    property "$icon" _NET_WM_STATE | grep -q '_NET_WM_STATE_BELOW' || fail "($manager) the icon again is not kept below"
    [ "$(focus)" = "$dialog" ] || xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"

    # The menu: above everything, with the keyboard and the pointer, given back when closed.
    # It opens while the button that opened it is still down, which another client holds.
    xdotool mousemove 450 250 mousedown 1
    expect first "menu shown"
    xdotool mouseup 1
    soon grabs_are held || fail "($manager) the menu holds no grab: $(grabs)"
    xwininfo -id "$(window "Probe Menu")" | grep -q 'Override Redirect State: yes' || fail "($manager) the menu is managed"
    xdotool key eacute
    expect first "ProbeMenu WM_CHAR 233"
    xdotool key Escape
    expect first "menu hidden"
    soon grabs_are free || fail "($manager) the menu kept a grab: $(grabs)"
    # The keys come to us again, also where no window manager hands the focus on.
    xdotool key b
    expect first "WM_CHAR 98"

    # Another program of ours: its icon beside the first.
    start other icon ProbeB
    expect other "icon at"
    local other
    other=$(window "Probe Other Icon")
    place=$(geometry "$other")
    [[ "$place" =~ ^([0-9]+)x([0-9]+)\+$width\+([0-9]+)$ ]] &&
        [ $((BASH_REMATCH[2] + BASH_REMATCH[3])) -eq 720 ] ||
        fail "($manager) the other icon lies at $place, not beside the first"
    grep -qF "icon at $place" "$work/other.log" || fail "($manager) the other icon is not where it was put"

    # The window manager's close button: a close request for the dialog.
    if [ "$manager" = openbox ]; then
        [ "$(focus)" = "$dialog" ] || xdotool windowactivate --sync "$dialog"
        xdotool key alt+F4
        expect first "ProbeDialog WM_CLOSE"
    fi

    # A second instance finds the first, raises it and gives it the focus.
    start second icon ProbeB
    expect second "another instance: found=1 raised=1"
    finish second
    soon focus_is "$other" || fail "($manager) the first instance has not got the focus"

    # The session ends: SIGTERM, and Ctrl+C to a program in the background of a script.
    kill -TERM "${pids[other]}"
    expect other "ProbeB WM_CLOSE"
    finish other
    kill -INT "${pids[first]}"
    expect first "ProbeA WM_CLOSE"
    finish first
}

# The platform's own system menu on an icon: a click opens it, its mnemonic reaches it
# through the grab, and the command chosen ends the program.
check_system_menu() {
    local manager=$1 icon place i
    start system system ProbeS
    expect system "ready"
    icon=$(window "Probe System")
    place=$(geometry "$icon")
    [[ "$place" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "($manager) no system icon"
    xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + 10)) click 1
    soon grabs_are held || fail "($manager) the system menu holds no grab"
    xdotool key c
    expect system "ProbeS WM_SYSCOMMAND 61536"
    expect system "ProbeS WM_CLOSE"
    finish system
    soon grabs_are free || fail "($manager) the system menu kept a grab"
}

terrix_start_xvfb 140 "$work/xvfb.log" || fail "could not start Xvfb"
echo "window roles test: Xvfb on $DISPLAY"

# 1. Without a window manager.
check_roles "no window manager"
check_system_menu "no window manager"
start density roles ProbeD
expect density "dpi 96"
kill -TERM "${pids[density]}"
finish density

# The clipboard, both ways, with a letter beyond ASCII.
start offer clipboard-set "héllo €"
expect offer "clipboard set"
[ "$(timeout 5 xclip -o -selection clipboard)" = "héllo €" ] || fail "xclip did not read our clipboard"
kill -TERM "${pids[offer]}"
finish offer
printf 'çà et là' | xclip -l 1 -i -selection clipboard
[ "$("$probe" clipboard-get)" = "clipboard [çà et là]" ] || fail "we did not read xclip's clipboard"
echo "window roles test: no window manager: passed"

# 2. Under openbox.
terrix_start_openbox "$work/openbox.log" || fail "openbox did not take the display"
# Set while a client is connected: the server forgets its root's properties when the last
# one leaves.
echo "Xft.dpi: 192" | xrdb -merge
check_roles openbox
check_system_menu openbox

# The blank window covers a full-screen window, holds the grabs and gives them back.
start full fullscreen
expect full "fullscreen shown"
soon pixel_is 640 360 '#FF0000' || fail "the full-screen window does not show"
start cover cover
expect cover "cover shown 1280x720"
cover=$(window "Probe Cover")
[ "$(geometry "$cover")" = "1280x720+0+0" ] || fail "the blank window lies at $(geometry "$cover")"
soon pixel_is 640 360 '#000000' || fail "the full-screen window shows above the blank window"
soon grabs_are held || fail "the blank window holds no grab: $(grabs)"
xdotool key Escape
finish cover
soon grabs_are free || fail "the blank window kept a grab: $(grabs)"
kill "${pids[full]}"
unset "pids[full]"

# The desktop's density, and the display lost under a running program.
start last roles ProbeL
expect last "dpi 192"
expect last "ready"
kill "$openbox_pid"
openbox_pid=
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
expect last "ProbeL WM_CLOSE"
finish last
echo "window roles test: openbox: passed"
echo "window roles test: passed"
