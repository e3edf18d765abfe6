#!/usr/bin/env bash
# Builds Terrix, draws the default pattern of each of the four programs into PNG files, and
# runs Terrix1.
#
# On the user's display ($DISPLAY set and answering), Terrix1 runs there as it would from a
# terminal: its icon along the bottom of the screen, blanking after its idle delay, its files
# where it keeps them (the current folder when that holds them, otherwise
# $XDG_CONFIG_HOME/terrix/), until it is closed from its menu or with Ctrl+C.
#
# Without one, it starts a virtual display (Xvfb) and shows what Terrix1 does there, in a
# scratch folder of its own: a first start writes its terrix1.ini, the next start blanks after a
# delay of 0, and it saves a screenshot of the icon's menu and of the blanked screen, then
# closes the program through its menu each time.
#
#   scripts/run.sh [--virtual] [--bin DIR]
#
# --virtual: the virtual display even where there is a display. --bin: the programs of a build
# folder made before, instead of building the optimised one; the pictures go there too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

virtual=0
build=
while [ $# -gt 0 ]; do
    case $1 in
        --virtual) virtual=1; shift ;;
        --bin) build=$(cd "$2" && pwd); shift 2 ;;
        *) echo "usage: $0 [--virtual] [--bin DIR]" >&2; exit 2 ;;
    esac
done

# What building and running Terrix1 needs; the virtual display's tools are asked for below,
# where it is used.
terrix_require_packages build "${TERRIX_RUN_PACKAGES[@]}"
if [ -z "$build" ]; then
    terrix_build_release
    build="$TERRIX_ROOT/build-release"
else
    TERRIX_TOOL="$build/tools/terrix/terrix"
    TERRIX_DATA="$build/data"
fi
terrix1="$build/programs/terrix1/terrix1"
probe="$build/tools/x-probe/x-probe"
out="$build/defaults"
mkdir -p "$out"

# The pattern each program's first blanking shows when it has no configuration file yet, at
# 1280x720 (scripts/default-patterns-test.sh compares them with the programs' first blankings).
echo "The default patterns of the four programs:"
"$TERRIX_ROOT/scripts/default-patterns.sh" --tool "$TERRIX_TOOL" --data "$TERRIX_DATA" "$out"

if [ "$virtual" -eq 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "Terrix1 runs on $DISPLAY: its icon is along the bottom of the screen; a click on it"
    echo "opens its menu, and Close (or Ctrl+C here) ends it. (scripts/run.sh --virtual shows"
    echo "it on a virtual display instead, with screenshots.)"
    exec "$terrix1"
fi

fail() {
    echo "run: FAILED: $*" >&2
    exit 1
}

shots="$build/run"
mkdir -p "$shots"
work=$(mktemp -d)
xvfb_pid=
terrix1_pid=
cleanup() {
    if [ -n "$terrix1_pid" ]; then
        kill "$terrix1_pid" 2>/dev/null || true
        terrix_wait_exit "$terrix1_pid" 10 || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"
}
export TERRIX_IDLEHOOK_SEGMENT="/terrix-idlehook-run-$$"
trap cleanup EXIT

if [ "$virtual" -eq 0 ]; then
    echo "No display answers${DISPLAY:+ at $DISPLAY}: Terrix1 on a virtual one instead."
fi
terrix_require_packages build "${TERRIX_VIRTUAL_DISPLAY_PACKAGES[@]}"
terrix_start_xvfb 210 "$work/xvfb.log" 1280x720 || fail "could not start Xvfb"
# The program works in its own folder, which holds the pattern files.
folder="$work/terrix1"
mkdir -p "$folder"
cp "$TERRIX_DATA/profcoll.dat" "$TERRIX_DATA/stracoll.dat" "$folder/"

start_terrix1() {
    (cd "$folder" && exec "$terrix1") >>"$work/terrix1.log" 2>&1 &
    terrix1_pid=$!
}

# geometry CLASS: "X Y WIDTH HEIGHT" of the first window of that class on the root, waiting
# for it to show.
geometry() {
    local i line
    for ((i = 0; i < 100; i++)); do
        line=$(xwininfo -root -children | grep -F "(\"$1\" \"$1\")" | head -n 1 || true)
        if [ -n "$line" ]; then
            sed 's/.* \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\) .*/\3 \4 \1 \2/' <<<"$line"
            return 0
        fi
        kill -0 "$terrix1_pid" 2>/dev/null || fail "Terrix1 ended: $(cat "$work/terrix1.log")"
        sleep 0.05
    done
    fail "no window of class $1 showed"
}

# menu_showing: whether a menu is showing; wait_for_menu: until one shows, for a second at most.
menu_showing() {
    xwininfo -root -children | grep -qF '("#MenuPopup" "#MenuPopup")'
}
wait_for_menu() {
    local i
    for ((i = 0; i < 100; i++)); do
        menu_showing && return 0
        sleep 0.01
    done
    return 1
}

# close_through_menu X Y: a click on the icon there opens its menu, and its mnemonic chooses
# Close; true once the program has ended, with exit code 0.
close_through_menu() {
    xdotool mousemove "$1" "$2" click 1
    wait_for_menu || return 1
    xdotool key c
    terrix_wait_exit "$terrix1_pid" 5 || return 1
    terrix1_pid=
    [ "$terrix_exit_code" -eq 0 ] || fail "Terrix1 ended with exit code $terrix_exit_code"
}

# 1. The first start, with the defaults and the pattern files' records: the icon's menu,
#    then Close, which writes terrix1.ini.
start_terrix1
read -r ix iy iw ih < <(geometry Terrix1)
icon_x=$((ix + iw / 2))
icon_y=$((iy + ih / 3))
sleep 0.5
xdotool mousemove "$icon_x" "$icon_y" click 1
read -r mx my mw mh < <(geometry '#MenuPopup')
sleep 0.3
# The menu and the icon, with a margin.
left=$((mx < ix ? mx : ix))
top=$((my < iy ? my : iy))
top=$((top >= 16 ? top - 16 : 0))
right=$((mx + mw > ix + iw ? mx + mw : ix + iw))
import -window root "$work/menu.png"
convert "$work/menu.png" -crop "$((right - left + 16))x$((iy + ih - top))+$left+$top" +repage \
    "$shots/menu.png"
xdotool key c
terrix_wait_exit "$terrix1_pid" 10 || fail "Terrix1 did not end after Close"
terrix1_pid=
[ "$terrix_exit_code" -eq 0 ] || fail "Terrix1 ended with exit code $terrix_exit_code after Close"
[ -f "$folder/terrix1.ini" ] || fail "Terrix1 wrote no terrix1.ini"

# 2. The same file with a delay of 0: it blanks at its first tick and draws row by row.
sed -i '1s/^[-0-9]*/0/' "$folder/terrix1.ini"
start_terrix1
geometry BlankWnd >/dev/null
echo "Terrix1 blanks the virtual screen; a whole scan takes 720 frames, about 12 s."
# Done when the last row, right of where the icon was, shows the pattern.
done_scan=0
for ((i = 0; i < 60; i++)); do
    sleep 1
    import -window root "$work/shot.png"
    if [ "$(convert "$work/shot.png" -crop 1000x1+280+719 +repage -format '%k' info:)" -gt 1 ]; then
        done_scan=1
        break
    fi
done
[ "$done_scan" -eq 1 ] || fail "the scan did not reach the bottom of the screen within a minute"
cp "$work/shot.png" "$shots/blank.png"
# The renderer's picture of the same pattern at the same size, drawn headless above.
[ "$(compare -metric AE "$shots/blank.png" "$out/terrix1.png" null: 2>&1)" = 0 ] ||
    fail "the blanked screen differs from $out/terrix1.png"

# 3. Close through the menu. With a delay of 0 every tick blanks again, so a key ends the
#    blanking just after a tick has started it, which leaves half a second for the menu.
closed=0
for ((try = 0; try < 5; try++)); do
    "$probe" key-to-unmap --class BlankWnd --count 2 --settle 30 >/dev/null ||
        fail "the blanking did not end on a key"
    if close_through_menu "$icon_x" "$icon_y"; then
        closed=1
        break
    fi
    menu_showing && xdotool key Escape
done
[ "$closed" -eq 1 ] || fail "Terrix1 could not be closed through its menu"
[ "$(head -n 1 "$folder/terrix1.ini" | tr -d '\r')" = 0 ] || fail "terrix1.ini lost its delay of 0"

echo "Screenshots of Terrix1 on a virtual 1280x720 display:"
echo "  $shots/menu.png    the icon's menu"
echo "  $shots/blank.png   the blanked screen after one scan, pixel for pixel $out/terrix1.png"
echo "Terrix1 was closed through its menu each time, and exited with code 0."
