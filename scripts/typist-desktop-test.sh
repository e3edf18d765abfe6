#!/usr/bin/env bash
# Terrix1 on a virtual X server, driven by a person's hands: the keyboard repeats a held key
# after 250 ms, as desktops set it, and keys come some tens of milliseconds apart. Without a
# window manager and under openbox:
#
# - with a delay of 0, a key that ends the blanking is held for a second, so that it repeats
#   and comes up after the blank window has gone: the next tick blanks again, and for 10 s
#   from the release the blank window has been mapped once and stays;
# - in the pattern dialog, "21" is typed into Strata 60 ms a key, so that the message about
#   the invalid value comes up while the preview's restart is due: the first Return closes
#   the box, Escape the dialog, and Close from the icon's menu ends the program with 0,
#   writing its file; under openbox the message comes up once more, and SIGTERM then ends
#   the program in the same way.
#
#   scripts/typist-desktop-test.sh [PROGRAMS TERRIX X-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-WITNESS the test's witness (programs/tests), DATA the folder of the pattern files; all
# default to the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix witness data -- "$@"

fail() {
    echo "typist desktop test: FAILED: $*" >&2
    if [ -n "${dir:-}" ] && [ -f "$dir/watch.log" ]; then
        terrix_show_logs "$dir" 12 "$dir/watch.log"
        # The others in full (the watch's name alone begins with w).
        terrix_show_logs "$dir" 0 "$dir"/[!w]*.log
    fi
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_files "$data" "$programs"/terrix1/terrix1 "$terrix" "$witness"); then
    fail "$missing"
fi
terrix_work

# await_grabs WHAT: waits until another client holds the keyboard and the pointer.
await_grabs() {
    terrix_soon 3 terrix_grabs_are "$witness" held || fail "($name) $1 holds no grab: $("$witness" grabs)"
}

# focus_is WINDOW: whether WINDOW has the keyboard focus.
focus_is() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]
}

# await_focus WINDOW WHAT: waits until WINDOW has the keyboard focus.
await_focus() {
    terrix_soon 3 focus_is "$1" || fail "($name) $2 has not got the focus"
}

# start_program FOLDER LOG: runs Terrix1 in FOLDER; its process id in program_pid.
start_program() {
    terrix_start_program "$programs/terrix1/terrix1" "$1" "$2"
}

# finish PID SECONDS WHAT: waits for the program to end and fails unless it ends with 0.
finish() {
    terrix_ended_with_0 "$1" "$2" || fail "($name) $3: the program $terrix_why"
}

# open_menu ICON: clicks the icon until its menu shows, and waits for the menu's grab.
open_menu() {
    terrix_open_menu "$1" "$watch" >/dev/null || fail "($name) a click on the icon opened no menu"
    await_grabs "the menu"
}

# A key held across the hiding of the blank window.
held_key() {
    local folder=$dir/held
    terrix_pattern_folder "$folder" "$data"
    "$terrix" config defaults --program 1 | sed '1s/.*/0\r/' >"$folder/terrix1.ini"
    local from
    from=$(wc -l <"$watch")
    start_program "$folder" "$dir/held.log"
    local pid=$program_pid
    terrix_await "$watch" "$from" ' map BlankWnd ' 3 >/dev/null || fail "($name) Terrix1 did not blank with a delay of 0"
    await_grabs "the blank window"
    from=$(wc -l <"$watch")
    xdotool keydown x
    local unmapped mapped
    unmapped=$(terrix_await_line "$watch" "$from" ' unmap BlankWnd ' 2) || fail "($name) the key did not end the blanking"
    # Held on: it repeats, and a tick blanks again before it comes up.
    sleep 1
    xdotool keyup x
    mapped=$(terrix_await_line "$watch" "$unmapped" ' map BlankWnd ' 2) || fail "($name) Terrix1 did not blank again"
    sleep 10
    if ! kill -0 "$pid" 2>/dev/null; then
        terrix_wait_exit "$pid" 1 || true
        fail "($name) Terrix1 ended by itself with ${terrix_exit_code:-?} while it blanked"
    fi
    local maps unmaps
    maps=$(tail -n +"$((unmapped + 1))" "$watch" | grep -c ' map BlankWnd ') || true
    unmaps=$(tail -n +"$((mapped + 1))" "$watch" | grep -c ' unmap BlankWnd ') || true
    [ "$maps" -eq 1 ] && [ "$unmaps" -eq 0 ] ||
        fail "($name) after the held key, the blank window was mapped $maps times and unmapped $unmaps times since"
    kill -TERM "$pid"
    finish "$pid" 3 "SIGTERM while blanking"
    echo "$name: a key held across the hiding: blanked again once and stayed for 10 s: passed"
}

# box_over_the_preview ENDING: a box that comes up while the preview's restart is due; the
# program is ended from its menu (ENDING "menu") or by SIGTERM in a second box ("signal").
box_over_the_preview() {
    local ending=$1
    local folder=$dir/box
    terrix_pattern_folder "$folder" "$data"
    start_program "$folder" "$dir/box.log"
    local pid=$program_pid icon dialog from
    icon=$(terrix_visible_window Terrix1 3) || fail "($name) Terrix1 shows no icon"
    open_menu "$icon"
    xdotool key s
    dialog=$(terrix_visible_window bordlg 3) || fail "($name) the menu did not open the pattern dialog"
    [ -z "$manager" ] || xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    await_focus "$dialog" "the pattern dialog"
    # From the X Profile edit to Strata, its text selected; then "2", which restarts the
    # preview 100 ms on, and "1" 60 ms later, which is refused.
    xdotool key Tab Tab
    xdotool type --delay 60 21
    local box
    box=$(terrix_visible_window '#MessageBox' 2) || fail "($name) typing 21 into Strata showed no message"
    # Open across the preview's restart, 100 ms after the "2".
    sleep 0.5
    [ -z "$manager" ] || xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key Return
    terrix_window_gone '#MessageBox' 2 || fail "($name) the first Return did not close the message"
    [ -z "$manager" ] || xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    if [ "$ending" = signal ]; then
        # The edit has the focus back: its text typed anew, and refused anew.
        xdotool key End shift+Home
        xdotool type --delay 60 21
        terrix_visible_window '#MessageBox' 2 >/dev/null || fail "($name) typing 21 again showed no message"
        kill -TERM "$pid"
        finish "$pid" 3 "SIGTERM in the message"
    else
        xdotool key Escape
        terrix_window_gone bordlg 3 || fail "($name) the pattern dialog did not close on Escape after the message"
        open_menu "$icon"
        xdotool key c
        finish "$pid" 5 "Close from the menu after the message"
    fi
    "$terrix" config check --program 1 "$folder/terrix1.ini" >/dev/null ||
        fail "($name) Terrix1 wrote no file it can read after the message"
    echo "$name: a message over the preview's restart: closed at the first Return, the program ended ($ending): passed"
}

for manager in "" openbox; do
    name=${manager:-plain}
    dir=$work/$name
    terrix_apart "$dir" "typist-desktop-test-$name"
    terrix_start_xvfb 340 "$dir/xvfb.log" || fail "could not start Xvfb"
    pids+=("$xvfb_pid")
    # A desktop's repeat: 250 ms before a held key repeats, then 30 a second.
    xset r on
    xset r rate 250 30
    if [ -n "$manager" ]; then
        terrix_start_openbox "$dir/openbox.log" || fail "($name) openbox did not take the display"
        pids+=("$openbox_pid")
    fi
    watch=$dir/watch.log
    terrix_start_watch "$witness" "$watch" || fail "($name) the watch did not start"
    held_key
    box_over_the_preview "$([ -n "$manager" ] && echo signal || echo menu)"
    terrix_end_all
    rm -f "$segment"
done
echo "typist desktop test: passed"
