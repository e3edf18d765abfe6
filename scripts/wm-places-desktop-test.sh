#!/usr/bin/env bash
# Where our windows really are, on a virtual X server of its own with a panel along the
# bottom that keeps its strip for itself (the witness's, a dock with struts, as desktop
# panels are), first with no window manager, then under openbox:
#
# - Terrix1's icon stands on the panel's top edge, not beneath it, and goes down to the
#   screen's bottom when the panel goes (without a window manager) or gives its strip back
#   (under openbox); under openbox it is on every virtual desktop;
# - its Select Pattern dialog, which openbox lifts out of the panel's way, takes a click on a
#   list row and on OK where it shows them (the file written at the end holds that row's
#   pattern), follows a drag of its caption, and closes on a click on Cancel after it;
# - of the icons of Terrix1 and Terrix2 only the one with the keyboard's focus shows its title
#   highlighted;
# - under a window manager that drops the first request to map each window (as one starting
#   at the same moment can), the program asks again and shows its icon.
#
#   scripts/wm-places-desktop-test.sh [PROGRAMS X-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), X-WITNESS the test's witness
# (programs/tests), DATA the folder of the pattern files; all default to the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs witness data -- "$@"

# The panel's height and the screen's.
readonly panel_height=30 height=720

fail() {
    echo "window places test: FAILED: $*" >&2
    [ -z "${work:-}" ] || terrix_show_logs "$work" 0
    [ -n "${TERRIX_KEEP:-}" ] && import -window root "$work/failed.png" 2>/dev/null &&
        echo "the screen: $work/failed.png" >&2
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_files "$data" "$programs"/terrix1/terrix1 "$programs"/terrix2/terrix2 "$witness"); then
    fail "$missing"
fi

cleanup() {
    exec 3>&- 2>/dev/null || true
    terrix_end_work
}
terrix_work cleanup
terrix_apart "$work" wm-places-test

# soon COMMAND...: whether the command succeeds within 5 s.
soon() {
    terrix_soon 5 "$@"
}

# bottom_is ID Y: whether the window's bottom edge is at Y.
bottom_is() {
    local w h x y
    read -r w h x y < <(terrix_geometry "$1")
    [ $((y + h)) -eq "$2" ]
}

# at_is ID X Y: whether the window's top left is at X Y.
at_is() {
    local w h x y
    read -r w h x y < <(terrix_geometry "$1")
    [ "$x" -eq "$2" ] && [ "$y" -eq "$3" ]
}

viewable() {
    xwininfo -id "$1" | grep -q 'Map State: IsViewable'
}

# highlighted ID: how many pixels of the title strip of an icon show the highlight.
highlighted() {
    local w h x y
    read -r w h x y < <(terrix_geometry "$1")
    import -window root -crop "${w}x$((h / 3))+$x+$((y + h - h / 3))" +repage "$work/title.png"
    convert "$work/title.png" -fill white +opaque '#000080' -fill black -opaque '#000080' \
        -format '%[fx:int(w * h * (1 - mean) + 0.5)]' info:
}

# lit ID OTHER: whether the icon ID shows its title highlighted and OTHER does not.
lit() {
    [ "$(highlighted "$1")" -gt 20 ] && [ "$(highlighted "$2")" -eq 0 ]
}

# start N: Terrix N in a folder of its own with the pattern files; its pid in program_pid.
start() {
    terrix_pattern_folder "$work/terrix$1" "$data"
    # Without the panel's input, which must end when the test closes it.
    (cd "$work/terrix$1" && exec "$programs/terrix$1/terrix$1" 3>&-) >"$work/terrix$1.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# open_patterns ICON: the Select Pattern dialog from the icon's menu; its id in dialog.
open_patterns() {
    local w h x y
    read -r w h x y < <(terrix_geometry "$1")
    xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 1
    sleep 0.5
    xdotool key s
    dialog=$(terrix_visible_window bordlg 5) || fail "the menu opened no pattern dialog"
    sleep 0.3
}

# click ID DX DY: a click at DX DY from the window's top left (negative DY: from its bottom).
click() {
    local w h x y
    read -r w h x y < <(terrix_geometry "$1")
    [ "$3" -lt 0 ] && y=$((y + h))
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# start_panel: the panel, which takes back its struts at "drop" on descriptor 3 and ends
# when it is closed.
start_panel() {
    rm -f "$work/panel.in"
    mkfifo "$work/panel.in"
    "$witness" panel "$panel_height" <"$work/panel.in" >"$work/panel.log" 2>&1 &
    panel_pid=$!
    pids+=("$panel_pid")
    exec 3>"$work/panel.in"
    terrix_await "$work/panel.log" 0 "panel shown" 5 >/dev/null || fail "no panel"
}

readonly top=$((height - panel_height))
terrix_start_xvfb 160 "$work/xvfb.log" "1280x$height" || fail "could not start Xvfb"
pids+=("$xvfb_pid")

# No window manager: the icon on the panel, and down when the panel goes.
start_panel
start 1
icon=$(terrix_visible_window Terrix1 5) || fail "Terrix1 shows no icon"
soon bottom_is "$icon" "$top" || fail "(no window manager) the icon lies at $(terrix_geometry "$icon"), not on the panel"
exec 3>&-
terrix_wait_exit "$panel_pid" 5 || fail "the panel did not end"
soon bottom_is "$icon" "$height" || fail "(no window manager) the icon stayed at $(terrix_geometry "$icon") when the panel went"
kill -TERM "$program_pid"
terrix_wait_exit "$program_pid" 5 || fail "Terrix1 did not end on SIGTERM"
echo "window places test: no window manager: the icon stands on the panel while there is one"

# A window manager that drops the first request to map a window, as one does that starts at
# the moment the program does: the program asks again, and its icon shows.
"$witness" forgetful-manager >"$work/forgetful.log" 2>&1 &
manager_pid=$!
pids+=("$manager_pid")
terrix_await "$work/forgetful.log" 0 '^managing$' 5 >/dev/null || fail "the forgetful manager did not start"
start 1
terrix_visible_window Terrix1 10 >/dev/null || fail "Terrix1 shows no icon after its first map was dropped: $(cat "$work/forgetful.log")"
grep -q '^dropped the map of Terrix1 ' "$work/forgetful.log" || fail "the manager saw no map of Terrix1 to drop"
kill -TERM "$program_pid"
terrix_wait_exit "$program_pid" 5 || fail "Terrix1 did not end on SIGTERM after its map was dropped"
[ "$terrix_exit_code" -eq 0 ] || fail "Terrix1 ended with $terrix_exit_code after its map was dropped"
kill "$manager_pid"
terrix_wait_exit "$manager_pid" 5 || fail "the forgetful manager did not end"
echo "window places test: a dropped map is asked for again"

terrix_start_openbox "$work/openbox.log" || fail "openbox did not take the display"
pids+=("$openbox_pid")
start_panel
echo "window places test: openbox and a panel on $DISPLAY"

# The icon: on the panel, on every desktop.
start 1
first=$program_pid
icon=$(terrix_visible_window Terrix1 5) || fail "Terrix1 shows no icon"
soon bottom_is "$icon" "$top" || fail "Terrix1's icon lies at $(terrix_geometry "$icon"), not on the panel"
[ "$(xprop -id "$icon" _NET_WM_DESKTOP)" = "_NET_WM_DESKTOP(CARDINAL) = 4294967295" ] ||
    fail "the icon is not on every desktop: $(xprop -id "$icon" _NET_WM_DESKTOP)"
xdotool set_desktop 2
soon viewable "$icon" || fail "the icon is not shown on another desktop"
xdotool set_desktop 0
echo "window places test: the icon stands on the panel on every desktop"

# The dialog, lifted out of the panel's way: a row and OK, clicked where they show.
open_patterns "$icon"
read -r dw dh dx dy < <(terrix_geometry "$dialog")
asked=$(xprop -id "$dialog" WM_NORMAL_HINTS | awk '/user specified location/ {print $NF}')
[ $((dy + dh)) -le "$top" ] && [ "$asked" -ne "$dy" ] ||
    fail "openbox did not move the dialog out of the panel's way (${dw}x$dh+$dx+$dy, asked $asked)"
# The second row of the list, and OK.
click "$dialog" 180 54
sleep 0.3
click "$dialog" 27 -21
terrix_window_gone bordlg 5 || fail "a click on OK did not close the dialog"

# Dragged by its caption, the dialog follows; Cancel still closes it.
open_patterns "$icon"
read -r dw dh dx dy < <(terrix_geometry "$dialog")
xdotool mousemove $((dx + 100)) $((dy + 10)) mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove $((dx + 100 + step * 50)) $((dy + 10 - step * 50))
    sleep 0.1
done
xdotool mouseup 1
soon at_is "$dialog" $((dx + 200)) $((dy - 200)) ||
    fail "the dragged dialog lies at $(terrix_geometry "$dialog"), not 200 px right and up of $dx $dy"
sleep 0.3
click "$dialog" 83 -21
terrix_window_gone bordlg 5 || fail "a click on Cancel did not close the dialog"
echo "window places test: the dialog takes its clicks where openbox shows it"

# Of two programs' icons, only the focused one looks active.
start 2
other=$(terrix_visible_window Terrix2 5) || fail "Terrix2 shows no icon"
soon bottom_is "$other" "$top" || fail "Terrix2's icon lies at $(terrix_geometry "$other"), not on the panel"
for turn in "$icon $other" "$other $icon"; do
    read -r focused unfocused <<<"$turn"
    read -r w h x y < <(terrix_geometry "$focused")
    xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 1
    sleep 0.5
    xdotool key Escape
    soon lit "$focused" "$unfocused" ||
        fail "the title of $(xdotool getwindowname "$focused") is not alone highlighted ($(highlighted "$focused") and $(highlighted "$unfocused") pixels)"
done
echo "window places test: only the focused icon looks active"

# The panel gives its strip back: the icons go down to the screen's bottom.
echo drop >&3
terrix_await "$work/panel.log" 0 "struts dropped" 5 >/dev/null || fail "the panel kept its struts"
soon bottom_is "$icon" "$height" || fail "Terrix1's icon stayed at $(terrix_geometry "$icon")"
soon bottom_is "$other" "$height" || fail "Terrix2's icon stayed at $(terrix_geometry "$other")"
echo "window places test: the icons follow the work area"

# The row clicked is the pattern the file keeps.
kill -TERM "$first"
terrix_wait_exit "$first" 5 || fail "Terrix1 did not end on SIGTERM"
[ "$terrix_exit_code" -eq 0 ] || fail "Terrix1 ended with $terrix_exit_code"
grep -q $'^Selected sample 2\r$' "$work/terrix1/terrix1.ini" ||
    fail "the pattern chosen is not the second row's: $(sed -n 13,16p "$work/terrix1/terrix1.ini")"
echo "window places test: passed"
