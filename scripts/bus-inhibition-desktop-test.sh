#!/usr/bin/env bash
# Players asking the session bus's screen saver not to blank, on a virtual X server and a
# session bus (a real dbus-daemon) of the test's own, with Terrix1 and Terrix2 in folders of
# their own whose delay is 0 (each blanks at the first tick after any input, within 500 ms):
#
# - Terrix1 starts first and owns org.freedesktop.ScreenSaver; a player (screensaver-client)
#   calls Inhibit and stays; Terrix2 starts beside them. Once a key has ended Terrix1's
#   blanking, neither blanks again, and `terrix idle` names the player's application and
#   reason;
# - Terrix1 ends: Terrix2 takes the name over and goes on honouring the player;
# - the player is killed (SIGKILL): Terrix2 blanks, and GetActive says so to gdbus.
#
#   scripts/bus-inhibition-desktop-test.sh [PROGRAMS TERRIX X-WITNESS DATA CLIENT]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-WITNESS the programs' test client, DATA the folder of the pattern files, CLIENT the bus
# tests' screensaver-client; all default to the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix witness data -- "${@:1:4}"
client=${5:-$TERRIX_ROOT/build/platform/screensaver-client}
programs=$(realpath -m "$programs")

fail() {
    echo "bus inhibition desktop test: FAILED: $*" >&2
    [ -z "${work:-}" ] || terrix_show_logs "$work" 12
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_files "$data" "$programs/terrix1/terrix1" "$programs/terrix2/terrix2" \
    "$terrix" "$witness" "$client"); then
    fail "$missing"
fi
terrix_work
terrix_apart "$work" bus-inhibition-desktop-test
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

# The session bus of this test alone.
dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus.log" 2>&1 &
pids+=($!)
address=$(terrix_await "$work/bus.log" 0 '^unix:' 5) || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=$address

terrix_start_xvfb 190 "$work/xvfb.log" 640x360 || fail "could not start Xvfb"
pids+=("$xvfb_pid")
echo "bus inhibition desktop test: Xvfb on $DISPLAY, session bus $address"

blank_maps() {
    terrix_blank_maps "$work/watch.log"
}
# The process that owns the screen saver's name, as the bus tells it.
name_owner_pid() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.ScreenSaver \
        2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}
owned_by() {
    [ "$(name_owner_pid)" = "$1" ]
}
start_with_delay_0() {
    local n=$1 folder=$work/terrix$1
    terrix_pattern_folder "$folder" "$data"
    "$terrix" config defaults --program "$n" | sed '1s/^5\r$/0\r/' >"$folder/terrix$n.ini"
    terrix_start_program "$programs/terrix$n/terrix$n" "$folder" "$work/terrix$n.log"
}

terrix_start_watch "$witness" "$work/watch.log" || fail "the watch did not start"
"$terrix" idle >"$work/idle.log" 2>&1 &
pids+=($!)

start_with_delay_0 1
terrix1_pid=$program_pid
terrix_soon 10 owned_by "$terrix1_pid" || fail "Terrix1 did not take org.freedesktop.ScreenSaver"
terrix_await_blank "$work/watch.log" 1 5 >/dev/null || fail "Terrix1 did not blank"

# The player keeps its connection, and so its inhibition, while its input stays open.
mkfifo "$work/player.in"
"$client" inhibit mpv "Playing video" <"$work/player.in" >"$work/player.log" 2>&1 &
player_pid=$!
pids+=("$player_pid")
exec 5>"$work/player.in"
terrix_await "$work/player.log" 0 '^cookie [0-9]+$' 5 >/dev/null || fail "the player's Inhibit failed"
start_with_delay_0 2
terrix2_pid=$program_pid
terrix_await "$work/watch.log" 0 ' map Terrix2 ' 10 >/dev/null || fail "Terrix2 shows no icon"
xdotool key x
terrix_await "$work/watch.log" 0 ' unmap BlankWnd ' 3 >/dev/null || fail "a key did not end blanking"
sleep 2
[ "$(blank_maps)" -eq 1 ] || fail "a program blanked while a player held its inhibition on the bus"
terrix_await "$work/idle.log" 0 '^inhibited: session bus Inhibit by "mpv": "Playing video" \(:[0-9.]+\)$' 3 \
    >/dev/null || fail "terrix idle did not name the player's inhibition"
echo "bus inhibition desktop test: neither program blanked for 2 s after a key while a player held its inhibition"

kill "$terrix1_pid"
terrix_ended_with_0 "$terrix1_pid" 10 || fail "Terrix1 $terrix_why"
terrix_soon 10 owned_by "$terrix2_pid" || fail "Terrix2 did not take org.freedesktop.ScreenSaver over"
xdotool key x
sleep 2
[ "$(blank_maps)" -eq 1 ] || fail "Terrix2 blanked after it took the name over while the player held on"
echo "bus inhibition desktop test: Terrix2 took the name over and still honours the player"

kill -KILL "$player_pid"
terrix_await_blank "$work/watch.log" 2 3 >/dev/null || fail "Terrix2 did not blank once the player died"
[ "$(gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /org/freedesktop/ScreenSaver \
    --method org.freedesktop.ScreenSaver.GetActive)" = "(true,)" ] || fail "GetActive did not say that Terrix2 blanks"
terrix_await "$work/idle.log" 0 '^not inhibited$' 3 >/dev/null || fail "terrix idle did not say that the inhibition ended"
echo "bus inhibition desktop test: Terrix2 blanked once the player died, and GetActive says so"
exec 5>&-
cat "$work/idle.log"
echo "bus inhibition desktop test: passed"
