#!/usr/bin/env bash
# How often an idle watcher wakes, on a virtual X server of its own: a program that only
# watches for idleness must wake for its timers and for input, not in slices. It counts the
# watcher's context switches (voluntary and involuntary, every thread) over a window of idle
# seconds, and then checks that input still reaches it.
#
#   scripts/idle-wakeups-test.sh PATH/TO/idlehook_desktop_probe PATH/TO/terrix [SECONDS]
#
# The probe shows a small window, installs the hook and ticks every 500 ms; `terrix idle` has
# no window and ticks every second. Each may wake at most 4 times a second.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

probe=$1
terrix=$2
seconds=${3:-10}
per_second=4

fail() {
    echo "idle wake-up test: FAILED: $*" >&2
    exit 1
}

terrix_require_packages
[ -x "$probe" ] || fail "no probe at $probe (build first)"
[ -x "$terrix" ] || fail "no terrix tool at $terrix (build first)"

work=$(mktemp -d)
xvfb_pid=
watcher_pid=
cleanup() {
    if [ -n "$watcher_pid" ]; then
        kill "$watcher_pid" 2>/dev/null || true
        wait "$watcher_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"
}
export TERRIX_IDLEHOOK_SEGMENT="/terrix-idlehook-wakeups-test-$$"
trap cleanup EXIT

terrix_start_xvfb 160 "$work/xvfb.log" || fail "could not start Xvfb"
echo "idle wake-up test: Xvfb on $DISPLAY"

# switches PID: the context switches of every thread of the process so far.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

# wait_for_line FILE FROM REGEX SECONDS: until a line of FILE after its first FROM lines
# matches.
wait_for_line() {
    local i
    for ((i = 0; i < $4 * 10; i++)); do
        tail -n +"$(($2 + 1))" "$1" 2>/dev/null | grep -Eq "$3" && return 0
        kill -0 "$watcher_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# watch NAME READY SEEN COMMAND...: starts the watcher, waits until it prints READY, counts
# its wake-ups over the idle seconds, then sends a key and waits for it to print SEEN.
watch() {
    local name=$1 ready=$2 seen=$3
    shift 3
    "$@" >"$work/watcher.out" 2>&1 &
    watcher_pid=$!
    wait_for_line "$work/watcher.out" 0 "$ready" 20 || fail "$name did not start: $(cat "$work/watcher.out")"
    # Whatever the start-up still has on its way arrives first.
    sleep 1
    local before after woken limit lines
    before=$(switches "$watcher_pid")
    sleep "$seconds"
    after=$(switches "$watcher_pid")
    kill -0 "$watcher_pid" 2>/dev/null || fail "$name ended while it was watched"
    woken=$((after - before))
    limit=$((per_second * seconds))
    echo "idle wake-up test: $name woke $woken times in $seconds s (at most $limit)"
    [ "$woken" -le "$limit" ] || fail "$name woke $woken times in $seconds s, more than $limit"

    # Input still wakes it.
    lines=$(wc -l <"$work/watcher.out")
    xdotool key shift
    wait_for_line "$work/watcher.out" "$lines" "$seen" 5 || fail "$name did not see a key press: $(tail -n +"$((lines + 1))" "$work/watcher.out")"
    kill "$watcher_pid" 2>/dev/null || true
    wait "$watcher_pid" 2>/dev/null || true
    watcher_pid=
}

for source in record xinput2; do
    watch "the probe ($source)" '^watching$' '^input seen$' "$probe" "$source" watch
done
# A line at every tick; after the key press one that counts from about a second at most
# (a key just after a tick shows as 1.0 at the next).
watch "terrix idle" '^input source:' '^idle (0\.[0-9]|1\.[0-4]) s$' "$terrix" idle

echo "idle wake-up test: passed"
