#!/usr/bin/env bash
# The programs ended from outside whatever they are doing, on virtual X servers of their own;
# each time the program removes its hook, writes its configuration file and ends with 0
# within 2 s, leaving no core dump:
#
# - SIGTERM, SIGHUP, SIGINT and the window manager's close of the icon, with two modal loops
#   running one inside the other (the Options dialog, and its error box over it), and while
#   Terrix4 blanks (its waves are generated row by row, pumping messages, then drawn);
# - the same signals with the X server stopped (SIGSTOP), which answers nothing any more: at
#   the icon, inside the two modal loops, and while Terrix4 blanks;
# - another client destroying the icon's window.
#
# And the hook's segment: the last program of the display to end removes it, and another
# process of the user cutting it short (truncate) ends no program: each goes on with its own
# idle time, says so once, and the segment goes.
#
#   scripts/shutdown-desktop-test.sh [PROGRAMS X-WITNESS HOOK-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), X-WITNESS and HOOK-WITNESS the
# test's witnesses (programs/tests), DATA the folder of the pattern files; all default to the
# build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs witness hook_witness data -- "$@"

fail() {
    echo "shutdown desktop test: FAILED: $*" >&2
    [ -z "${case_dir:-}" ] || terrix_show_logs "$case_dir" 20
    exit 1
}

cleanup() {
    # A stopped server ends only once it runs again.
    if [ -n "${xvfb_pid:-}" ]; then
        kill -CONT "$xvfb_pid" 2>/dev/null || true
    fi
    terrix_end_work
}
terrix_case_test shutdown-desktop-test cleanup "$programs" "$data" "$witness" "$hook_witness" ||
    fail "the build is not whole"

# Two seconds, or four under the sanitizers, whose leak check runs at the end; a stopped server
# is waited for one of them.
most_ms=2000
[ -n "${LSAN_OPTIONS:-}" ] && most_ms=4000

# start_display: a fresh Xvfb and a watch of what it shows, in case_dir.
start_display() {
    terrix_case_display 460 "$witness" || fail "could not start Xvfb and its watch"
}

# start_program N: runs program N in case_dir with the hook's witness; its process id in
# program_pid.
start_program() {
    terrix_start_case_program "$programs" "$1" "$hook_witness"
}

# new_case NAME N DELAY: a folder for program N with the pattern files and its configuration
# file, whose delay is DELAY minutes.
new_case() {
    terrix_new_case "$1" "$2" "$3" "$data"
}

# open_error_box N ICON: the Options dialog from the icon's menu, and over it the error box of
# an empty delay: two modal loops, one inside the other.
open_error_box() {
    terrix_open_menu "$2" "$watch" >/dev/null || fail "a click on Terrix$1's icon opened no menu"
    xdotool key o
    terrix_visible_window bordlg 3 >/dev/null || fail "Terrix$1's Options dialog did not open"
    xdotool key ctrl+a BackSpace Return
    terrix_soon 3 xdotool search --onlyvisible --name '^ERROR$' >/dev/null 2>&1 ||
        fail "Terrix$1's error box did not come over its Options dialog"
}

# finish N PID WHAT START: program N (PID) ended with 0 within most_ms of START (date +%s%N),
# its hook removed, its file written.
finish() {
    local n=$1 pid=$2 what=$3 start=$4 i ms why
    for ((i = 0; i < 500; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    ms=$((($(date +%s%N) - start) / 1000000))
    terrix_ended_with_0 "$pid" 3 || fail "Terrix$n $terrix_why ($what)"
    [ "$ms" -le "$most_ms" ] || fail "Terrix$n took $ms ms to end ($what)"
    why=$(terrix_ended_cleanly "$case_dir" "$n") || fail "$why ($what)"
    echo "shutdown desktop test: Terrix$n, $what: ended with 0 in $ms ms, hook removed, file written"
}

# ended N STATE HOW [stopped]: program N in STATE (icon, modal, blanking) ended by HOW (TERM,
# HUP, INT, or close: the window manager's close of the icon), with the X server stopped
# first when asked.
ended() {
    local n=$1 state=$2 how=$3 stopped=${4:-} icon start what
    what="$how $([ "$state" = modal ] && echo 'inside two modal loops' || echo "at $state")"
    if [ -n "$stopped" ]; then
        what="$what, the X server stopped"
    fi
    new_case "$state-$how${stopped:+-stopped}" "$n" "$([ "$state" = blanking ] && echo 0 || echo 5)"
    start_display
    start_program "$n"
    local pid=$program_pid
    icon=$(terrix_visible_window "Terrix$n" 5) || fail "Terrix$n shows no icon"
    case $state in
        modal) open_error_box "$n" "$icon" ;;
        blanking) terrix_await "$watch" 0 ' map BlankWnd ' 5 >/dev/null || fail "Terrix$n did not blank" ;;
    esac
    if [ -n "$stopped" ]; then
        kill -STOP "$xvfb_pid"
    fi
    start=$(date +%s%N)
    if [ "$how" = close ]; then
        "$witness" close "$icon" >/dev/null
    else
        kill -"$how" "$pid"
    fi
    finish "$n" "$pid" "$what" "$start"
    if [ -n "$stopped" ]; then
        kill -CONT "$xvfb_pid"
    fi
    terrix_end_all
}

# Each program's configuration file as it writes it.
terrix_first_files "$programs" "$hook_witness" "$witness" 460 "$data" || fail "the programs' first start"

ended 1 modal TERM
ended 2 modal HUP
ended 3 modal INT
ended 4 modal close
ended 4 blanking TERM
ended 4 blanking close
ended 1 icon TERM stopped
ended 2 modal HUP stopped
ended 3 modal TERM stopped
ended 4 blanking INT stopped

# Another client destroys the icon's window.
new_case destroyed 2 5
start_display
start_program 2
icon=$(terrix_visible_window Terrix2 5) || fail "Terrix2 shows no icon"
start=$(date +%s%N)
xdotool windowclose "$icon"
finish 2 "$program_pid" "its icon's window destroyed by another client" "$start"
terrix_end_all

# The hook's segment: kept while a program of the display runs, gone with the last one.
new_case last-out 1 5
cp "$work/terrix3.ini" "$case_dir/"
start_display
start_program 1
first=$program_pid
terrix_visible_window Terrix1 5 >/dev/null || fail "Terrix1 shows no icon"
start_program 3
second=$program_pid
terrix_visible_window Terrix3 5 >/dev/null || fail "Terrix3 shows no icon"
[ -f "$segment" ] || fail "no segment while two programs run"
kill -TERM "$first"
terrix_ended_with_0 "$first" 3 || fail "Terrix1 $terrix_why on SIGTERM"
[ -f "$segment" ] || fail "the segment went with Terrix1 while Terrix3 still runs"
kill -TERM "$second"
terrix_ended_with_0 "$second" 3 || fail "Terrix3 $terrix_why on SIGTERM"
[ ! -e "$segment" ] || fail "the segment stayed after the last program ended"
echo "shutdown desktop test: the segment stays while a program runs and goes with the last one"
terrix_end_all

# Cut short by another process of the user while a program waits at its icon: the program
# goes on with its own idle time, says so once, and the segment goes.
new_case cut-short 3 5
start_display
start_program 3
icon=$(terrix_visible_window Terrix3 5) || fail "Terrix3 shows no icon"
[ -f "$segment" ] || fail "no segment while Terrix3 runs"
truncate -s 0 "$segment"
terrix_await "$case_dir/terrix3.log" 0 'IDLEHOOK: the idle time is no longer shared' 5 >/dev/null ||
    fail "Terrix3 did not say that its idle time is its own now"
# Input anywhere goes on reaching its hook.
xdotool mousemove_relative 5 5 key shift
kill -0 "$program_pid" 2>/dev/null || fail "Terrix3 ended after its segment was cut short"
[ ! -e "$segment" ] || fail "the segment cut short stayed"
start=$(date +%s%N)
kill -TERM "$program_pid"
finish 3 "$program_pid" "its segment cut short" "$start"
[ "$(grep -c IDLEHOOK "$case_dir/terrix3.log")" -eq 1 ] ||
    fail "Terrix3 said more than once that its segment was cut short: $(cat "$case_dir/terrix3.log")"
[ ! -e "$segment" ] || fail "a segment was left behind"
echo "shutdown desktop test: a segment cut short ends no program, which says so once: $(grep IDLEHOOK "$case_dir/terrix3.log")"
terrix_end_all

echo "shutdown desktop test: passed"
