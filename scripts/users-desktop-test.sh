#!/usr/bin/env bash
# Many programs and two users on one machine, on virtual X servers of their own.
#
# - One user, the four programs started at once in one folder on one display: their icons
#   lie side by side; Terrix1 and Terrix3 with a delay of 0 blank at once, Terrix2 and Terrix4
#   with their delay of 5 minutes do not; a key ends both blankings; SIGTERM ends all four
#   with 0, each writing its own file with its own delay and leaving the others' as they were.
# - Two users, each with a display, a home and a runtime folder of their own (as root only:
#   the second user is nobody): each one's idle time, as `terrix idle` shows it, is moved by
#   input on that user's display alone. The other user can neither read nor write a user's
#   hook segment, and a program of the other user pointed at it says so in one line and goes
#   on alone, the segment unchanged. A segment planted under a user's name by the other user is
#   left alone: the user's program says so in one line and goes on with its own idle time.
#
#   scripts/users-desktop-test.sh [PROGRAMS TERRIX DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool and
# DATA the folder of the pattern files; all default to the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix data -- "$@"

fail() {
    echo "users desktop test: FAILED: $*" >&2
    exit 1
}

terrix_require_packages
[ -x "$programs/terrix1/terrix1" ] || fail "no programs in $programs (build first)"

segments=()
cleanup() {
    terrix_end_work
    rm -f "${segments[@]}"
}
terrix_work cleanup
chmod 0755 "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# lines FILE: how many lines FILE holds now.
lines() {
    wc -l <"$1"
}

# sum FILE: the file's bytes, owner and mode, as one line to compare.
sum() {
    echo "$(sha256sum <"$1" | cut -c1-16) $(stat -c '%u %a %s' "$1")"
}

# showing WATCH ID: whether the blank window ID is shown now, as the watch WATCH saw it last.
showing() {
    grep -E " (un)?map BlankWnd $2( |$)" "$1" | tail -n 1 | grep -q ' map '
}

# await_blanking WATCH ID...: waits (up to 10 s) until every blank window ID is shown and the
# keyboard and the pointer are held: each program has then shown its blanking as it sees it,
# and a key from now on is one that came after.
await_blanking() {
    local watch=$1 i id all
    shift
    for ((i = 0; i < 200; i++)); do
        all=1
        for id in "$@"; do
            showing "$watch" "$id" || all=0
        done
        if [ "$all" = 1 ] && [ "$("$programs/x-witness" grabs)" = "keyboard held pointer held" ]; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# The four programs at once for one user.
four_at_once() {
    local dir=$work/four n
    mkdir -p "$dir/run"
    chmod 0700 "$dir/run"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$dir/"
    for n in 1 2 3 4; do
        "$terrix" config defaults --program "$n" >"$dir/terrix$n.ini"
    done
    sed -i '1s/^5\r$/0\r/' "$dir/terrix1.ini" "$dir/terrix3.ini"
    for n in 1 2 3 4; do
        cp "$dir/terrix$n.ini" "$dir/before$n.ini"
    done
    terrix_start_xvfb 420 "$dir/xvfb.log" 640x480 || fail "could not start Xvfb"
    pids+=("$xvfb_pid")
    local watch=$dir/watch.log
    terrix_start_watch "$programs/x-witness" "$watch" || fail "the watch did not start"
    local program_pids=()
    for n in 1 2 3 4; do
        (cd "$dir" && exec env HOME="$dir" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir" \
            TERRIX_IDLEHOOK_SEGMENT="/terrix-users-test-$$" "$programs/terrix$n/terrix$n") \
            >"$dir/terrix$n.log" 2>&1 &
        program_pids+=($!)
        pids+=($!)
    done
    segments+=("/dev/shm/terrix-users-test-$$")
    for n in 1 2 3 4; do
        terrix_await "$watch" 0 " map Terrix$n " 5 >/dev/null || fail "Terrix$n shows no icon"
    done
    # Started together, they line their icons up all the same.
    local places
    places=$(grep -E ' map Terrix[1-4] ' "$watch" | awk '{print $5}' | sort -u | wc -l)
    [ "$places" -eq 4 ] || fail "the four icons lie in $places places: $(grep -E ' map Terrix' "$watch")"
    echo "four at once: four icons in four places"
    # The blank windows of Terrix1 and Terrix3, and no more.
    terrix_await_line "$watch" 0 ' map BlankWnd ' 3 >/dev/null || fail "nothing blanked"
    sleep 1.5
    local blanks
    blanks=$(grep ' map BlankWnd ' "$watch" | awk '{print $4}' | sort -u)
    [ "$(echo "$blanks" | wc -l)" -eq 2 ] ||
        fail "not two programs blanked with a delay of 0: $(grep BlankWnd "$watch")"
    echo "four at once: Terrix1 and Terrix3 blank, Terrix2 and Terrix4 wait for their delay"
    local from id
    await_blanking "$watch" $blanks || fail "the two blankings were never shown with the grabs held"
    from=$(lines "$watch")
    xdotool key shift
    for id in $blanks; do
        terrix_await "$watch" "$from" " unmap BlankWnd $id" 2 >/dev/null ||
            fail "a key did not end the blanking of $id"
    done
    echo "four at once: one key ended both blankings"
    # Only one of the two can hold the keyboard and the pointer. A program busy when the key
    # comes (stopped here, as a loaded machine holds it back) takes it all the same, whether it
    # holds them or not: the other's blanking ends at once, its own once it runs again.
    local stopped running pid
    for n in 1 3; do
        pid=${program_pids[n - 1]}
        await_blanking "$watch" $blanks || fail "the two blankings did not come back"
        stopped=
        for id in $blanks; do
            if [ "$(xprop -id "$id" _NET_WM_PID | awk '{print $3}')" = "$pid" ]; then
                stopped=$id
            else
                running=$id
            fi
        done
        [ -n "$stopped" ] || fail "no blank window of Terrix$n among $blanks"
        kill -STOP "$pid"
        from=$(lines "$watch")
        xdotool key shift
        terrix_await "$watch" "$from" " unmap BlankWnd $running" 5 >/dev/null || {
            kill -CONT "$pid"
            fail "with Terrix$n busy, a key did not end the other blanking ($running)"
        }
        kill -CONT "$pid"
        terrix_await "$watch" "$from" " unmap BlankWnd $stopped" 5 >/dev/null ||
            fail "a key that came while Terrix$n was busy did not end its blanking ($stopped)"
    done
    echo "four at once: a key that came while either program was busy ended both blankings"
    for n in 1 2 3 4; do
        kill -TERM "${program_pids[n - 1]}"
    done
    for n in 1 2 3 4; do
        terrix_wait_exit "${program_pids[n - 1]}" 5 || fail "Terrix$n did not end on SIGTERM"
        [ "$terrix_exit_code" -eq 0 ] ||
            fail "Terrix$n ended with $terrix_exit_code: $(cat "$dir/terrix$n.log")"
        # Each wrote its own file back: the same records, its own delay.
        cmp -s "$dir/terrix$n.ini" "$dir/before$n.ini" ||
            fail "terrix$n.ini changed: $(diff "$dir/before$n.ini" "$dir/terrix$n.ini" | head -5)"
    done
    [ -z "$(find "$dir" -name '*.bad*' -o -name '*.tmp*')" ] || fail "files left: $(ls "$dir")"
    echo "four at once: all four ended with 0, each with its own file"
    terrix_end_all
}

# idle_after FILE FROM: the idle seconds of the first line after FROM, waiting for it.
idle_after() {
    terrix_await "$1" "$2" '^idle ' 3 | awk '{print $2}'
}

# The second user, nobody, in folders of its own: a command's start, then VAR=VALUE... COMMAND.
other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups
    env HOME="$work/other" XDG_RUNTIME_DIR="$work/other/run")

# expect_refusal WHO PID LOG SEGMENT OWNER RUN...: the program PID, started with its output in
# LOG, says in one line that SEGMENT belongs to the user OWNER, still takes a key on its display
# (RUN... runs xdotool as its user there) and ends with 0 on SIGTERM.
expect_refusal() {
    local who=$1 pid=$2 log=$3 segment=$4 owner=$5
    shift 5
    terrix_await "$log" 0 IDLEHOOK 5 >/dev/null || fail "$who did not refuse $segment: $(cat "$log")"
    "$@" xdotool key shift
    sleep 0.5
    kill -TERM "$pid"
    terrix_wait_exit "$pid" 5 || fail "$who did not end"
    [ "$terrix_exit_code" -eq 0 ] || fail "$who ended with $terrix_exit_code"
    [ "$(wc -l <"$log")" -eq 1 ] &&
        grep -q "^IDLEHOOK: .*$segment belongs to another user (uid $owner)$" "$log" ||
        fail "$who said: $(cat "$log")"
}

two_users() {
    # What the other user runs, installed where that user may read it: the build may lie in a
    # folder that only its owner can enter.
    local installed=$work/installed
    terrix_install_for_another_user "$(cd "$programs/.." && pwd)" "$installed" ||
        fail "could not install the build for the other user"
    local other_terrix=$installed/bin/terrix other_terrix1=$installed/bin/terrix1
    # The sanitizers' suppressions too, where the other user's programs can read them.
    if [ -n "${LSAN_OPTIONS:-}" ]; then
        other_user+=(LSAN_OPTIONS="$(sed "s|suppressions=[^:]*|suppressions=$installed/share/terrix/lsan-desktop.supp|" <<<"$LSAN_OPTIONS")")
    fi
    mkdir -p "$work/own/run" "$work/other/run"
    chmod 0700 "$work/own/run" "$work/other/run"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$work/own/"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$work/other/"
    chown -R 65534:65534 "$work/other"
    local own other
    terrix_start_xvfb 430 "$work/own-xvfb.log" 320x240 || fail "could not start the user's Xvfb"
    pids+=("$xvfb_pid")
    own=$DISPLAY
    terrix_start_server 440 "$work/other-xvfb.log" setpriv --reuid=65534 --regid=65534 \
        --clear-groups Xvfb -screen 0 320x240x24 ||
        fail "could not start the other user's Xvfb"
    pids+=("$server_pid")
    other=$DISPLAY
    local own_segment="/dev/shm/terrix-idlehook-0-_${own#:}"
    local other_segment="/dev/shm/terrix-idlehook-65534-_${other#:}"
    segments+=("$own_segment" "$other_segment")
    rm -f "$own_segment" "$other_segment"

    # Each user's idle time, counted by each one's own segment.
    unset TERRIX_IDLEHOOK_SEGMENT
    (cd "$work/own" && exec env DISPLAY="$own" HOME="$work/own" XDG_RUNTIME_DIR="$work/own/run" \
        "$terrix" idle) >"$work/own-idle.log" 2>&1 &
    pids+=($!)
    (cd "$work/other" && exec "${other_user[@]}" DISPLAY="$other" "$other_terrix" idle) \
        >"$work/other-idle.log" 2>&1 &
    pids+=($!)
    terrix_await_line "$work/own-idle.log" 3 '^idle ' 5 >/dev/null || fail "the user's idle did not count"
    terrix_await_line "$work/other-idle.log" 3 '^idle ' 5 >/dev/null ||
        fail "the other user's idle did not count: $(cat "$work/other-idle.log")"
    ! grep -q IDLEHOOK "$work/own-idle.log" "$work/other-idle.log" ||
        fail "a segment was not shared: $(grep -h IDLEHOOK "$work"/*-idle.log)"
    [ "$(stat -c '%u %a' "$own_segment")" = "0 600" ] || fail "the user's segment: $(stat -c '%u %a' "$own_segment")"
    [ "$(stat -c '%u %a' "$other_segment")" = "65534 600" ] ||
        fail "the other user's segment: $(stat -c '%u %a' "$other_segment")"
    local from_own from_other a b
    from_own=$(lines "$work/own-idle.log")
    from_other=$(lines "$work/other-idle.log")
    DISPLAY=$own xdotool key shift
    a=$(idle_after "$work/own-idle.log" "$from_own")
    b=$(idle_after "$work/other-idle.log" "$from_other")
    awk -v a="$a" -v b="$b" 'BEGIN { exit !(a < 1.5 && b >= 2) }' ||
        fail "input on the user's display: idle $a s there, $b s on the other's"
    sleep 1
    from_own=$(lines "$work/own-idle.log")
    from_other=$(lines "$work/other-idle.log")
    "${other_user[@]}" DISPLAY="$other" xdotool key shift
    a=$(idle_after "$work/own-idle.log" "$from_own")
    b=$(idle_after "$work/other-idle.log" "$from_other")
    awk -v a="$a" -v b="$b" 'BEGIN { exit !(b < 1.5 && a >= 1) }' ||
        fail "input on the other user's display: idle $b s there, $a s on the user's"
    echo "two users: each one's idle time is moved by input on that user's display alone"

    # The other user's way into the user's segment: none.
    local before
    before=$(sum "$own_segment")
    ! "${other_user[@]}" cat "$own_segment" >/dev/null 2>&1 || fail "the other user read the user's segment"
    ! "${other_user[@]}" sh -c "printf x >>'$own_segment'" 2>/dev/null || fail "the other user wrote the user's segment"
    (cd "$work/other" && exec "${other_user[@]}" DISPLAY="$other" \
        TERRIX_IDLEHOOK_SEGMENT="${own_segment#/dev/shm}" "$other_terrix1") >"$work/other-terrix1.log" 2>&1 &
    local intruder=$!
    pids+=("$intruder")
    expect_refusal "the other user's Terrix1" "$intruder" "$work/other-terrix1.log" "$own_segment" 0 \
        "${other_user[@]}" DISPLAY="$other"
    [ "$(sum "$own_segment")" = "$before" ] || fail "the user's segment changed"
    echo "two users: the other user's program cannot open the user's segment and says so: $(cat "$work/other-terrix1.log")"

    # A segment planted under the user's name, open to all, for a display the user has not
    # used yet: left alone.
    terrix_end_all
    terrix_start_xvfb 450 "$work/third-xvfb.log" 320x240 || fail "could not start the third Xvfb"
    pids+=("$xvfb_pid")
    local planted="/dev/shm/terrix-idlehook-0-_${DISPLAY#:}"
    segments+=("$planted")
    rm -f "$planted"
    "${other_user[@]}" sh -c "head -c 4096 /dev/zero | tr '\\0' 'P' >'$planted' && chmod 0666 '$planted'"
    before=$(sum "$planted")
    (cd "$work/own" && exec env HOME="$work/own" XDG_RUNTIME_DIR="$work/own/run" \
        "$programs/terrix1/terrix1") >"$work/own-terrix1.log" 2>&1 &
    local victim=$!
    pids+=("$victim")
    expect_refusal "the user's Terrix1" "$victim" "$work/own-terrix1.log" "$planted" 65534 env
    [ "$(sum "$planted")" = "$before" ] || fail "the planted segment changed: $(sum "$planted")"
    echo "two users: a segment planted by the other user is left alone: $(cat "$work/own-terrix1.log")"
}

four_at_once
if [ "$(id -u)" -ne 0 ]; then
    echo "users desktop test: two users need root to make the second one's processes; skipped"
else
    two_users
fi
echo "users desktop test: passed"
