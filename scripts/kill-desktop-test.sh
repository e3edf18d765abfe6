#!/usr/bin/env bash
# The programs and their display ended from outside, on virtual X servers of their own:
#
# - a program killed with SIGKILL while it blanks: its grabs go with it (another client takes
#   the keyboard and the pointer), its blank window no longer covers the root, its file is as
#   it was, and the next start of the same program, then of another, blanks and holds the
#   grabs, the dead one's slot in the idle hook's segment taken back;
# - the X server killed with SIGKILL (in every other round SIGTERM) while a program blanks,
#   while its menu, its Options dialog or its pattern dialog (whose preview draws from inside
#   it) is open, and while it waits at its icon: the program removes its hook, writes its
#   configuration file and ends with 0 within a second, leaving no core dump.
#
#   scripts/kill-desktop-test.sh [--rounds N] [PROGRAMS X-WITNESS HOOK-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), X-WITNESS and HOOK-WITNESS the
# test's witnesses (programs/tests), DATA the folder of the pattern files; all default to the
# build in build/. With --rounds N every case runs N times, the programs taken in turn and each
# kill coming at a random moment; a line of figures ends the output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

rounds=1
if [ "${1:-}" = --rounds ]; then
    rounds=$2
    shift 2
fi
terrix_arguments programs witness hook_witness data -- "$@"

fail() {
    echo "kill desktop test: FAILED: $*" >&2
    [ -z "${case_dir:-}" ] || terrix_show_logs "$case_dir" 20
    exit 1
}

terrix_case_test kill-desktop-test terrix_end_work "$programs" "$data" "$witness" "$hook_witness" ||
    fail "the build is not whole"

# start_display: a fresh Xvfb and a watch of what it shows, in case_dir.
start_display() {
    terrix_case_display 440 "$witness" || fail "could not start Xvfb and its watch"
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

# await_grabs STATE: whether another client finds the keyboard and the pointer STATE (held,
# free) within 3 s.
await_grabs() {
    terrix_soon 3 terrix_grabs_are "$witness" "$1"
}

# The slots of the segment that name a process.
held_slots() {
    od -A n -t u8 -j 16 -N $((64 * 16)) -w16 -v "$segment" | awk '$1 != 0' | wc -l
}

# random_pause TENTHS: a pause of up to TENTHS tenths of a second, at random, when the rounds
# ask for random moments; else of TENTHS/2.
random_pause() {
    if [ "$rounds" -gt 1 ]; then
        sleep "$(awk -v r="$RANDOM" -v t="$1" 'BEGIN {printf "%.3f", r / 32767 * t / 10}')"
    else
        sleep "$(awk -v t="$1" 'BEGIN {printf "%.3f", t / 20}')"
    fi
}

# Each program's configuration file as it writes it.
terrix_first_files "$programs" "$hook_witness" "$witness" 440 "$data" || fail "the programs' first start"

# A program killed while it blanks, and the next start of another.
killed_while_blanking() {
    local n=$1 next=$2 from
    new_case "killed-$round" "$n" 0
    cp "$work/terrix$next.ini" "$case_dir/terrix$next.ini"
    sed -i '1s/^5\r$/0\r/' "$case_dir/terrix$next.ini"
    cp "$case_dir/terrix$n.ini" "$case_dir/before.ini"
    start_display
    start_program "$n"
    local dead=$program_pid
    terrix_await "$watch" 0 ' map BlankWnd ' 5 >/dev/null || fail "Terrix$n did not blank"
    await_grabs held || fail "Terrix$n's blank window holds no grab"
    random_pause 15
    kill -KILL "$dead"
    wait "$dead" 2>/dev/null || true
    await_grabs free || fail "the grabs of a killed Terrix$n stayed: $("$witness" grabs)"
    terrix_window_gone BlankWnd 2 || fail "a killed Terrix$n's blank window still covers the root"
    cmp -s "$case_dir/before.ini" "$case_dir/terrix$n.ini" || fail "a killed Terrix$n changed its file"
    [ "$(held_slots)" -eq 1 ] || fail "the segment holds $(held_slots) slots, not the dead one's"

    # The same program again, past the dead one's instance lock, then another.
    local again
    for again in "$n" "$next"; do
        from=$(wc -l <"$watch")
        start_program "$again"
        terrix_await "$watch" "$from" ' map BlankWnd ' 5 >/dev/null || fail "Terrix$again did not blank after a killed Terrix$n"
        await_grabs held || fail "Terrix$again holds no grab after a killed Terrix$n"
        [ "$(held_slots)" -eq 1 ] || fail "the dead Terrix$n's slot was not taken back: $(held_slots) held"
        kill -TERM "$program_pid"
        terrix_ended_with_0 "$program_pid" 3 || fail "Terrix$again $terrix_why on SIGTERM"
        await_grabs free || fail "Terrix$again kept the grabs after SIGTERM"
    done
    terrix_end_all
    kills=$((kills + 1))
}

# The server killed while program N is in STATE (blanking, dialog, icon).
server_killed() {
    local n=$1 state=$2 ini icon started ended i why
    new_case "server-$state-$round" "$n" "$([ "$state" = blanking ] && echo 0 || echo 5)"
    ini=$case_dir/terrix$n.ini
    start_display
    start_program "$n"
    local pid=$program_pid
    icon=$(terrix_visible_window "Terrix$n" 5) || fail "Terrix$n shows no icon"
    case $state in
        blanking)
            terrix_await "$watch" 0 ' map BlankWnd ' 5 >/dev/null || fail "Terrix$n did not blank"
            ;;
        menu | options | patterns)
            terrix_open_menu "$icon" "$watch" >/dev/null || fail "a click on Terrix$n's icon opened no menu"
            await_grabs held || fail "Terrix$n's menu holds no grab"
            if [ "$state" != menu ]; then
                # The pattern dialog's first item: its preview draws from inside the dialog.
                xdotool key "$([ "$state" = options ] && echo o || ([ "$n" -le 2 ] && echo s || echo g))"
                terrix_visible_window bordlg 3 >/dev/null || fail "Terrix$n's $state dialog did not open"
            fi
            ;;
    esac
    random_pause 10
    started=$(date +%s%N)
    { kill -"$server_signal" "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
    # A server killed so leaves its lock and its socket, which would keep the number taken.
    local number=${DISPLAY#:}
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" = "$xvfb_pid" ] &&
        rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    ended=$(date +%s%N)
    terrix_wait_exit "$pid" 3 || fail "Terrix$n did not end when the server was killed ($state)"
    local ms=$(((ended - started) / 1000000))
    [ "$terrix_exit_code" -eq 0 ] || fail "Terrix$n ended with $terrix_exit_code when the server was killed ($state)"
    [ "$ms" -le "$most_ms" ] || fail "Terrix$n took $ms ms to end when the server was killed ($state)"
    why=$(terrix_ended_cleanly "$case_dir" "$n") || fail "$why when the server was killed ($state)"
    [ "$(find "$case_dir" -maxdepth 1 -name "terrix$n.ini?*" | wc -l)" -eq 0 ] || fail "Terrix$n left a new file beside its own ($state)"
    [ "$ms" -gt "$slowest" ] && slowest=$ms
    server_kills=$((server_kills + 1))
    [ "$server_signal" = KILL ] && server_sigkills=$((server_sigkills + 1))
    terrix_end_all
}

kills=0 server_kills=0 server_sigkills=0 slowest=0
# A second, or three under the sanitizers, whose leak check runs at the end.
most_ms=1000
[ -n "${LSAN_OPTIONS:-}" ] && most_ms=3000
for ((round = 0; round < rounds; round++)); do
    # SIGKILL, as a crash of the server; every other round SIGTERM, as its orderly end.
    server_signal=KILL
    [ $((round % 2)) -eq 1 ] && server_signal=TERM
    a=$((round % 4 + 1))
    killed_while_blanking "$a" $((a % 4 + 1))
    server_killed $(((round + 1) % 4 + 1)) blanking
    server_killed $(((round + 2) % 4 + 1)) options
    server_killed $(((round + 3) % 4 + 1)) patterns
    server_killed $(((round + 1) % 4 + 1)) menu
    server_killed $(((round + 2) % 4 + 1)) icon
    [ $((round % 10)) -eq 9 ] && echo "kill desktop test: $((round + 1)) rounds"
done
echo "kill desktop test: programs killed with SIGKILL while blanking: $kills; each time the grabs given back, the root uncovered, the slot taken back, the next starts blanked"
echo "kill desktop test: X servers killed under a blanking program, an open menu or dialog, an idle icon: $server_kills ($server_sigkills with SIGKILL, the others with SIGTERM); each time the hook removed, the file written, exit 0, no core; slowest exit $slowest ms"
echo "kill desktop test: passed"
