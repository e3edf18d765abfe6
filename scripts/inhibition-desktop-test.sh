#!/usr/bin/env bash
# Other programs asking the display not to blank, on a virtual X server of its own, with
# Terrix1 in a folder of its own whose delay is 0 (it blanks at the first tick after any
# input, within 500 ms) and the server's own screen-saver timeout at 1 s, below that delay as
# it must be for a suspend of the screen saver to show at all:
#
# - a fake video player (`x-witness video`) holds the screen-saver extension's suspend: once
#   the server's idle time has passed its timeout with the saver still off, the program does
#   not blank and `terrix idle` says that a client suspends the X screen saver; when the
#   player lets go, blanking starts and `terrix idle` says it is no longer inhibited;
# - `xdg-screensaver suspend` of a window of the test's own: once a key has ended blanking, it
#   does not start again while the window lives, `terrix idle` names the window, its title,
#   its process and its class; when the window is destroyed, blanking starts again;
# - a file of that tool's name that others may write, naming a live window and process,
#   holds nothing back.
#
# "Starts" is measured from the player's line (or the window's unmapping) to the blank
# window's mapping, both stamped on the monotonic clock by the test's X clients: at most
# 500 ms until the program's next tick, and 250 ms more for a busy machine (the sanitizers'
# build runs this too).
#
#   scripts/inhibition-desktop-test.sh [PROGRAMS TERRIX X-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-WITNESS the programs' test client, DATA the folder of the pattern files; all default to
# the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix witness data -- "$@"
# The program runs in a folder of its own.
programs=$(realpath -m "$programs")
# The 500 ms of a tick and the margin for a busy machine.
most_ms=750

fail() {
    echo "inhibition desktop test: FAILED: $*" >&2
    [ -z "${work:-}" ] || terrix_show_logs "$work" 12
    exit 1
}
cleanup() {
    terrix_end_work
    [ -z "${suspend_file:-}" ] || rm -f "$suspend_file" "$suspend_file".*
}

terrix_require_packages
if missing=$(terrix_missing_files "$data" "$programs/terrix1/terrix1" "$terrix" "$witness"); then
    fail "$missing"
fi
terrix_work cleanup

# Apart from any real session: the programs' files, the hook's segment, and the user name that
# xdg-screensaver names its file after. No desktop or session bus is there to be found, so the
# tool works on the X server's own screen saver as on a bare session.
terrix_apart "$work" inhibition-desktop-test
export USER="terrix-inhibition-test-$$"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
    DBUS_SESSION_BUS_ADDRESS

terrix_start_xvfb 180 "$work/xvfb.log" 640x360 || fail "could not start Xvfb"
pids+=("$xvfb_pid")
suspend_file="/tmp/xdg-screensaver-$USER-${DISPLAY//:/-}"
echo "inhibition desktop test: Xvfb on $DISPLAY"

blank_maps() {
    terrix_blank_maps "$work/watch.log"
}
await_blank() {
    terrix_await_blank "$work/watch.log" "$@"
}
# within FROM TO WHAT: TO (ms) came at most most_ms after FROM.
within() {
    local took=$(($2 - $1))
    [ "$took" -ge 0 ] && [ "$took" -le "$most_ms" ] ||
        fail "blanking started $took ms after $3, not within $most_ms ms"
    echo "inhibition desktop test: blanking started $took ms after $3"
}

terrix_start_watch "$witness" "$work/watch.log" || fail "the watch did not start"
xset s 1 1

# The fake video plays before the program starts, and the server's idle time passes its
# timeout meanwhile: the saver stays off.
"$witness" video Video >"$work/video.log" 2>&1 &
video_pid=$!
pids+=("$video_pid")
terrix_await "$work/video.log" 0 'suspended window' 5 >/dev/null || fail "the video did not start"
for ((i = 0; i < 60; i++)); do
    read -r _ idle _ state _ < <("$witness" saver)
    [ "$idle" -ge 1700 ] && break
    sleep 0.1
done
[ "$state" = off ] || fail "the server's screen saver came on under the video's suspend: $("$witness" saver)"

"$terrix" idle >"$work/idle.log" 2>&1 &
pids+=($!)
folder=$work/terrix1
terrix_pattern_folder "$folder" "$data"
"$terrix" config defaults --program 1 | sed '1s/^5\r$/0\r/' >"$folder/terrix1.ini"
[ "$(head -n 1 "$folder/terrix1.ini")" = $'0\r' ] || fail "the delay is not the first line of terrix1.ini"
terrix_start_program "$programs/terrix1/terrix1" "$folder" "$work/terrix1.log"
terrix_await "$work/watch.log" 0 ' map Terrix1 ' 10 >/dev/null || fail "Terrix1 shows no icon"

sleep 2
[ "$(blank_maps)" -eq 0 ] || fail "Terrix1 blanked while a video suspended the screen saver"
terrix_await "$work/idle.log" 0 '^inhibited: a client suspends the X screen saver \(the display does not tell which\)$' 3 \
    >/dev/null || fail "terrix idle did not say that the screen saver is suspended"
echo "inhibition desktop test: no blanking for 2 s past the delay while a video suspends the screen saver"

kill -USR1 "$video_pid"
released=$(terrix_await "$work/video.log" 0 ' released$' 3 | awk '{print $1}') || fail "the video did not let go"
shown=$(await_blank 1 3) || fail "Terrix1 did not blank once the video let go"
within "$released" "$shown" "the video let go of the screen saver"
terrix_await "$work/idle.log" 0 '^not inhibited$' 3 >/dev/null || fail "terrix idle did not say that the inhibition ended"
kill "$video_pid"

# A window held by xdg-screensaver, which turns the server's screen saver off meanwhile.
"$witness" window Player >"$work/player.log" 2>&1 &
player_pid=$!
pids+=("$player_pid")
player=$(terrix_await "$work/player.log" 0 'shown window' 5 | awk '{print $4}') || fail "no player window"
xdg-screensaver suspend "$player" >"$work/xdg.log" 2>&1 || fail "xdg-screensaver suspend failed"
terrix_await "$suspend_file" 0 "^$player:[0-9]+$" 5 >/dev/null || fail "xdg-screensaver wrote no $suspend_file"
xdotool key x
terrix_await "$work/watch.log" 0 ' unmap BlankWnd ' 3 >/dev/null || fail "a key did not end blanking"
sleep 2
[ "$(blank_maps)" -eq 1 ] || fail "Terrix1 blanked again while xdg-screensaver held a window"
terrix_await "$work/idle.log" 0 "^inhibited: xdg-screensaver suspend of window $player \"Player\" \\(pid $player_pid, XWitness\\)$" 3 \
    >/dev/null || fail "terrix idle did not name the window that xdg-screensaver holds"
echo "inhibition desktop test: no blanking for 2 s after a key while xdg-screensaver holds a window"

# (The video's window had the same id.)
from=$(wc -l <"$work/watch.log")
kill "$player_pid"
gone=$(terrix_await "$work/watch.log" "$from" " unmap XWitness $player\$" 3 | awk '{print $1}') ||
    fail "the player window did not go"
shown=$(await_blank 2 3) || fail "Terrix1 did not blank once the held window went"
within "$gone" "$shown" "the held window went"
from=$(grep -n -m1 '^inhibited: xdg-screensaver' "$work/idle.log" | cut -d: -f1)
terrix_await "$work/idle.log" "$from" '^not inhibited$' 3 >/dev/null ||
    fail "terrix idle did not say that the second inhibition ended"

# The tool's file, writable by others, naming a live window and process: not ours alone.
"$witness" window Planted >"$work/planted.log" 2>&1 &
planted_pid=$!
pids+=("$planted_pid")
planted=$(terrix_await "$work/planted.log" 0 'shown window' 5 | awk '{print $4}') || fail "no planted window"
# xdg-screensaver gives the screen saver back once it has removed its file.
for ((i = 0; i < 100; i++)); do
    [ "$(xset q | awk '/timeout:/ {print $2}')" = 1 ] && break
    sleep 0.05
done
[ ! -e "$suspend_file" ] || fail "xdg-screensaver left $suspend_file behind"
echo "$planted:$planted_pid" >"$suspend_file"
chmod 0666 "$suspend_file"
xdotool key x
await_blank 3 3 >/dev/null || fail "Terrix1 did not blank again beside a file that others may write"
sleep 1.2
! grep -q "Planted" "$work/idle.log" || fail "terrix idle took a file that others may write"
echo "inhibition desktop test: a file of xdg-screensaver's name that others may write holds nothing back"
cat "$work/idle.log"
echo "inhibition desktop test: passed"
