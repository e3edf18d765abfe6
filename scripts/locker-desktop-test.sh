#!/usr/bin/env bash
# A screen locker beside the programs, on a virtual X server of its own, with Terrix1 in a
# folder of its own whose delay is 0 (it blanks at its first tick). The locker is i3lock, run
# as xautolock or xss-lock would run it:
#
# - locked first, then blanked (a locker whose idle time is shorter than the delay): the
#   locker's window stays above the blank window and the locker holds the keyboard and the
#   pointer; a key ends the blanking and the screen stays locked;
# - blanked first, then locked: the locker cannot take the keyboard and the pointer that the
#   blanking holds, and gives up without locking, while the blanking goes on.
#
#   scripts/locker-desktop-test.sh [PROGRAMS TERRIX X-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-WITNESS the programs' test client, DATA the folder of the pattern files; all default to
# the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix witness data -- "$@"
programs=$(realpath -m "$programs")
# The locker's plain colour, told from any pattern on a screenshot.
colour=204060

fail() {
    echo "locker desktop test: FAILED: $*" >&2
    [ -z "${work:-}" ] || terrix_show_logs "$work" 12
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_files "$data" "$programs/terrix1/terrix1" "$terrix" "$witness"); then
    fail "$missing"
fi
terrix_work
terrix_apart "$work" locker-desktop-test

terrix_start_xvfb 190 "$work/xvfb.log" 640x360 || fail "could not start Xvfb"
pids+=("$xvfb_pid")
echo "locker desktop test: Xvfb on $DISPLAY"
terrix_start_watch "$witness" "$work/watch.log" || fail "the watch did not start"

folder=$work/terrix1
terrix_pattern_folder "$folder" "$data"
"$terrix" config defaults --program 1 | sed '1s/^5\r$/0\r/' >"$folder/terrix1.ini"
[ "$(head -n 1 "$folder/terrix1.ini")" = $'0\r' ] || fail "the delay is not the first line of terrix1.ini"

# start_locker: i3lock in the foreground of a background job, its process id in locker_pid.
start_locker() {
    i3lock --nofork --color="$colour" >>"$work/i3lock.log" 2>&1 &
    locker_pid=$!
    pids+=("$locker_pid")
}
# locker_shown: whether the screen has the locker's colour near its corner (its middle shows
# what is typed).
locker_shown() {
    [ "$(import -window root -crop 1x1+10+10 -depth 8 txt:- 2>/dev/null | grep -oiE '#[0-9a-f]{6}')" = "#$colour" ]
}

# 1. Locked first, then blanked.
start_locker
terrix_visible_window i3lock 10 >/dev/null || fail "i3lock showed no window"
terrix_soon 5 terrix_grabs_are "$witness" held || fail "i3lock did not take the keyboard and the pointer"
terrix_soon 5 locker_shown || fail "the screen does not show i3lock"
terrix_start_program "$programs/terrix1/terrix1" "$folder" "$work/terrix1.log"
terrix1_pid=$program_pid
terrix_await "$work/watch.log" 0 ' map BlankWnd ' 10 >/dev/null || fail "Terrix1 did not blank beneath the lock"
# The blanking draws a row a frame, beneath the lock, for as long as this looks.
for ((i = 0; i < 10; i++)); do
    locker_shown || fail "the blank window came above the lock"
    sleep 0.1
done
from=$(wc -l <"$work/watch.log")
xdotool key a
terrix_await "$work/watch.log" "$from" ' unmap BlankWnd ' 5 >/dev/null || fail "a key did not end the blanking beneath the lock"
kill -0 "$locker_pid" 2>/dev/null || fail "i3lock ended: $(cat "$work/i3lock.log")"
locker_shown || fail "the screen is not locked after the key"
echo "locker desktop test: locked first, Terrix1 blanked beneath the lock; a key ended the blanking and the lock stayed"
terrix_end_processes "$locker_pid"

# 2. Blanked first, then locked: the locker gives up.
terrix_soon 10 terrix_grabs_are "$witness" held || fail "Terrix1 did not blank again"
from=$(wc -l <"$work/i3lock.log")
start_locker
terrix_wait_exit "$locker_pid" 30 || fail "i3lock did not give up while Terrix1 blanks"
[ "$terrix_exit_code" -ne 0 ] || fail "i3lock ended with 0 while Terrix1 blanks"
tail -n +"$((from + 1))" "$work/i3lock.log" | grep -q 'Cannot grab' ||
    fail "i3lock did not say it cannot grab: $(cat "$work/i3lock.log")"
kill -0 "$terrix1_pid" 2>/dev/null || fail "Terrix1 ended"
xdotool search --onlyvisible --classname '^BlankWnd$' >/dev/null || fail "the blanking did not go on"
echo "locker desktop test: blanked first, i3lock could not grab and ended with $terrix_exit_code, unlocked"
echo "locker desktop test: passed"
