#!/usr/bin/env bash
# Storms of input, 10,000 events a second of mouse moves, key presses and clicks sent through
# XTest (programs/tests/XStorm.cpp), at each program on a virtual X server of its own with no
# window manager:
#
# - at its icon: moves all over the screen, clicks anywhere but on the icon (whose click opens
#   its menu), keys to whatever has the focus;
# - inside each of its dialogs (its pattern dialog with its live preview, Options, About):
#   moves and clicks over the dialog's controls above its buttons (below its caption, whose
#   close box closes it), keys to the dialog; afterwards the dialog is still open and Escape
#   closes it;
# - during blanking, with a delay of 0: blanking after blanking, the first move only records
#   where the pointer is and the blank window stays; the first event that ends blanking (in
#   turn a key, a click, a move elsewhere), sent alone, unmaps it; then a storm, after which
#   it blanks again.
#
# The keys are harmless wherever they land: Shift, Tab, the arrows, letters and digits; never
# Enter, Escape, Space or Alt. After the storms the program still runs, its resident memory
# has grown by less than a bound, and SIGTERM ends it with 0 with its configuration file
# written. Each storm prints a line of figures; the program's own queue figures (asked for
# with TERRIX_QUEUE_FIGURES) come at its end; a summary line ends the output. Without --quick
# the headless storms (programs/tests/InputStormTest.cpp) run first, as long.
#
#   scripts/storm-test.sh [--seconds S] [--quick] [PROGRAMS X-WITNESS X-STORM DATA]
#
# --seconds: the length of each storm (default 60). --quick: Terrix4 alone, at its icon, in its
# pattern dialog and during blanking (the test command's desktop test, with storms of 1.5 s).
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), X-WITNESS and X-STORM the
# test's clients (programs/tests), DATA the folder of the pattern files; all default to the
# build in build/. The four programs storm side by side, each on its own display.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

seconds=60
quick=
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --quick) quick=1; shift ;;
        *) break ;;
    esac
done
programs=${1:-$TERRIX_ROOT/build/programs}
witness=${2:-$TERRIX_ROOT/build/programs/x-witness}
storm=${3:-$TERRIX_ROOT/build/programs/x-storm}
data=${4:-$TERRIX_ROOT/build/data}

# Resident memory may grow by the pools that a first dialog, its fonts and SDL's event queue
# take, never with the length of a storm.
most_growth_kib=16384
# How long a blank window may stay after the event that ends it; longer under the sanitizers,
# whose quarantine of freed memory also makes resident memory no measure of a leak.
most_latency_ms=250
if [ -n "${LSAN_OPTIONS:-}" ]; then
    most_latency_ms=1000
    most_growth_kib=
fi

fail() {
    echo "storm test: FAILED: $*" >&2
    if [ -n "${dir:-}" ]; then
        for log in "$dir"/*.log; do
            [ -s "$log" ] && echo "--- ${log#"$dir/"}:" >&2 && tail -n 15 "$log" >&2
        done
    fi
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_build "$programs" "$data"); then
    fail "$missing"
fi
[ -x "$witness" ] && [ -x "$storm" ] || fail "no x-witness or x-storm in $(dirname "$witness") (build first)"

work=$(mktemp -d)
jobs_started=()
cleanup() {
    local job
    for job in "${jobs_started[@]}"; do
        kill "$job" 2>/dev/null || true
        wait "$job" 2>/dev/null || true
    done
    [ -n "${TERRIX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

rss_kib() {
    awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0
}

# The place of a shown window of CLASS: "X Y W H".
geometry_of() {
    local id
    id=$(terrix_visible_window "$1" 5) || return 1
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

# storms_of N: every storm of program N, on a display of its own, with its figures in
# $work/figures-N and its failure, if any, in $work/failed-N.
storms_of() {
    local n=$1 name="Terrix$1" pid watch line rss0 rss1 out ix iy iw ih dx dy dw dh dialog key
    local which places=() cases
    dir=$work/terrix$n
    mkdir -p "$dir/runtime"
    chmod 0700 "$dir/runtime"
    export XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" HOME="$dir"
    export TERRIX_IDLEHOOK_SEGMENT="/terrix-storm-test-$$-$n"
    export TERRIX_QUEUE_FIGURES=1
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    figures=$work/figures-$n
    : >"$figures"
    # Not local: the trap below runs when the subshell ends, after this function has returned.
    pids=()
    finish() {
        terrix_end_processes "${pids[@]}"
        rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"
    }
    trap finish EXIT
    failed() {
        echo "$*" >"$work/failed-$n"
        exit 1
    }
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$dir/"
    terrix_start_xvfb $((460 + 10 * n)) "$dir/xvfb.log" 1024x576 || failed "could not start Xvfb"
    pids+=("$xvfb_pid")
    watch=$dir/watch.log
    "$witness" watch >"$watch" 2>&1 &
    pids+=($!)
    terrix_await "$watch" 0 watching 5 >/dev/null || failed "the watch did not start"

    # start DELAY: the program with that delay in its file (written by a first start).
    start() {
        if [ -f "$dir/terrix$n.ini" ]; then
            sed -i "1s/^[-0-9]*\r\$/$1\r/" "$dir/terrix$n.ini"
            touch -d '2001-01-01' "$dir/terrix$n.ini"
        fi
        (cd "$dir" && exec "$programs/terrix$n/terrix$n") >>"$dir/terrix$n.log" 2>&1 &
        pid=$!
        pids+=("$pid")
        terrix_visible_window "$name" 5 >/dev/null || failed "$name shows no icon"
    }
    # stop: SIGTERM ends it with 0, its file written and its queue figures said.
    stop() {
        kill -TERM "$pid"
        terrix_wait_exit "$pid" 5 && [ "$terrix_exit_code" -eq 0 ] ||
            failed "$name did not end with 0 on SIGTERM after the storms"
        [ "$(find "$dir/terrix$n.ini" -newermt '2002-01-01')" = "$dir/terrix$n.ini" ] ||
            failed "$name did not write its file after the storms"
        line=$(grep 'terrix: queue:' "$dir/terrix$n.log" | tail -n 1) ||
            failed "$name said nothing of its queue"
        [ -z "$1" ] || echo "queue $name $1: ${line#terrix: queue: }" >>"$figures"
    }
    alive() {
        kill -0 "$pid" 2>/dev/null || failed "$name died in the storm $1"
    }

    # The first start writes the file, with the default delay.
    start 5
    stop ""
    : >"$dir/terrix$n.log"

    # At the icon and in the dialogs, with a delay that no storm reaches.
    start 1
    read -r ix iy iw ih < <(geometry_of "$name") || failed "$name's icon has no place"
    rss0=$(rss_kib "$pid")
    out=$("$storm" storm --area 0,0,1024,576 --avoid "$ix,$iy,$iw,$ih" --seconds "$seconds" \
        --seed $((n * 100 + 1))) || failed "the storm at the icon did not run"
    alive "at the icon"
    rss1=$(rss_kib "$pid")
    echo "storm $name at-the-icon $out rss=$rss0-$rss1 growth=$((rss1 - rss0))" >>"$figures"

    cases="patterns options about"
    [ -n "$quick" ] && cases=patterns
    for which in $cases; do
        case $which in
            patterns) key=$([ "$n" -le 2 ] && echo s || echo g) ;;
            options) key=o ;;
            about) key=a ;;
        esac
        local from i
        from=$(wc -l <"$watch")
        for ((i = 0; i < 3; i++)); do
            xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
            terrix_await "$watch" "$from" ' map #MenuPopup ' 1 >/dev/null && break
        done
        xdotool key "$key"
        read -r dx dy dw dh < <(geometry_of bordlg) || failed "$name's $which dialog did not open"
        sleep 0.3
        # Over the controls, below the caption and above the buttons along the bottom. In a
        # pattern dialog only over the preview and the list, which takes the focus first and
        # keeps it: its number fields, reached by a click or Tab, would answer the letters
        # typed with a message box.
        local area="$((dx + 8)),$((dy + 32)),$((dw - 16)),$((dh * 7 / 10 - 32))" tab=
        if [ "$which" = patterns ]; then
            area="$((dx + 8)),$((dy + 32)),$((dw - 16)),$((dh / 2 - 32))"
            tab=--no-tab
            xdotool mousemove $((dx + dw * 65 / 100)) $((dy + dh * 30 / 100)) click 1
        fi
        out=$("$storm" storm $tab --area "$area" --seconds "$seconds" --seed $((n * 100 + 2))) ||
            failed "the storm in $which did not run"
        alive "in the $which dialog"
        sleep 0.2
        terrix_visible_window bordlg 1 >/dev/null || failed "the storm closed $name's $which dialog"
        ! terrix_visible_window '#MessageBox' 1 >/dev/null ||
            failed "a message box came up in $name's $which dialog in the storm"
        local pressed closed
        pressed=$(date +%s%N)
        xdotool key Escape
        terrix_window_gone bordlg 30 ||
            failed "Escape did not close $name's $which dialog within 30 s after the storm"
        closed=$(( ($(date +%s%N) - pressed) / 1000000 ))
        rss1=$(rss_kib "$pid")
        echo "storm $name in-the-$which-dialog $out rss=$rss0-$rss1 growth=$((rss1 - rss0)) escape=$closed" >>"$figures"
    done
    stop icon-and-dialogs
    : >"$dir/terrix$n.log"

    # During blanking, with no delay: blanking after blanking, each ended by the storm.
    start 0
    terrix_await "$watch" 0 ' map BlankWnd ' 5 >/dev/null || failed "$name did not blank"
    rss0=$(rss_kib "$pid")
    out=$("$storm" blanking --class BlankWnd --area 0,0,1024,576 --avoid "$ix,$iy,$iw,$ih" \
        --seconds "$seconds" --seed $((n * 100 + 3))) || failed "the storm during blanking did not run"
    alive "during blanking"
    rss1=$(rss_kib "$pid")
    echo "storm $name during-blanking $out rss=$rss0-$rss1 growth=$((rss1 - rss0))" >>"$figures"
    stop blanking
}

# The same storms on the headless backend first, on the virtual clock, when the build has
# them: every message the blank window is given checked against what ends blanking.
headless=$programs/program_storm_tests
if [ -z "$quick" ] && [ -x "$headless" ]; then
    TERRIX_STORM_SECONDS=$seconds "$headless" >"$work/headless.out" 2>&1 ||
        { cat "$work/headless.out" >&2; fail "the headless storms failed"; }
    grep -E '^(storm seed|Terrix)' "$work/headless.out" | sed 's/^/storm test: headless: /'
fi

which_programs="1 2 3 4"
[ -n "$quick" ] && which_programs=4
for n in $which_programs; do
    (storms_of "$n") >"$work/out-$n" 2>&1 &
    jobs_started+=($!)
done
status=0
for job in "${jobs_started[@]}"; do
    wait "$job" || status=1
done
jobs_started=()
for n in $which_programs; do
    if [ -f "$work/failed-$n" ]; then
        echo "Terrix$n: $(cat "$work/failed-$n")" >&2
        cat "$work/out-$n" >&2
        for log in "$work/terrix$n"/*.log; do
            [ -s "$log" ] && echo "--- ${log#"$work/"}:" >&2 && tail -n 15 "$log" >&2
        done
        status=1
    fi
done
[ "$status" -eq 0 ] || fail "see above"

# The figures, one line a storm, and the checks on them.
storms=0 events=0 blankings=0 worst_growth=0 worst_latency=0 slowest_rate= slowest_escape=0
most_input=0
while read -r kind name what rest; do
    case $kind in
        storm)
            sent=$(sed -n 's/.*sent=\([0-9]*\).*/\1/p' <<<"$rest")
            rate=$(sed -n 's/.*rate=\([0-9]*\).*/\1/p' <<<"$rest")
            secs=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$rest")
            rss=$(sed -n 's/.*rss=\([0-9-]*\).*/\1/p' <<<"$rest")
            growth=$(sed -n 's/.*growth=\(-\?[0-9]*\).*/\1/p' <<<"$rest")
            storms=$((storms + 1))
            events=$((events + sent))
            [ "$growth" -gt "$worst_growth" ] && worst_growth=$growth
            if [ -z "$slowest_rate" ] || [ "$rate" -lt "$slowest_rate" ]; then
                slowest_rate=$rate
            fi
            [ -z "$most_growth_kib" ] || [ "$growth" -le "$most_growth_kib" ] || fail "$name's memory grew by $growth KiB in the storm $what"
            detail=
            escape=$(sed -n 's/.*escape=\([0-9]*\).*/\1/p' <<<"$rest")
            if [ -n "$escape" ]; then
                detail="; Escape closed it $escape ms later"
                [ "$escape" -gt "$slowest_escape" ] && slowest_escape=$escape
            fi
            if [ "$what" = during-blanking ]; then
                cycles=$(sed -n 's/.*cycles=\([0-9]*\).*/\1/p' <<<"$rest")
                stayed=$(sed -n 's/.*stayed=\([0-9]*\).*/\1/p' <<<"$rest")
                first=$(sed -n 's/.*ended-at-first=\([0-9]*\).*/\1/p' <<<"$rest")
                median=$(sed -n 's/.*latency-median=\([0-9.-]*\).*/\1/p' <<<"$rest")
                most=$(sed -n 's/.*latency-max=\([0-9.-]*\).*/\1/p' <<<"$rest")
                [ "$cycles" -ge 1 ] || fail "$name blanked no time in the storm"
                [ "$stayed" -eq "$cycles" ] || fail "$name stopped blanking at a first move $((cycles - stayed)) of $cycles times"
                [ "$first" -eq "$cycles" ] || fail "$name's blanking outlasted the first event that ends it $((cycles - first)) of $cycles times"
                awk -v m="$most" -v b="$most_latency_ms" 'BEGIN {exit !(m <= b)}' ||
                    fail "$name's blank window stayed $most ms after the event that ends it"
                blankings=$((blankings + cycles))
                awk -v m="$most" -v w="$worst_latency" 'BEGIN {exit !(m > w)}' && worst_latency=$most
                detail="; $cycles blankings: the first move kept each, the first ending event ended each, unmapped after $median ms (at most $most ms)"
            fi
            pace="$rate/s"
            [ "$what" = during-blanking ] && pace="storms at $rate/s"
            echo "storm test: $name ${what//-/ }: $sent events in $secs s ($pace)$detail; RSS ${rss%-*} -> ${rss#*-} KiB; alive"
            ;;
        queue)
            echo "storm test: $name's queue, ${what%:} storms: $rest"
            input=$(sed -n 's/.*most input \([0-9]*\).*/\1/p' <<<"$rest")
            [ "$input" -gt "$most_input" ] && most_input=$input
            ;;
    esac
done < <(for n in $which_programs; do cat "$work/figures-$n"; done)
[ "$storms" -gt 0 ] || fail "no storm ran"
echo "storm test: $storms storms of $seconds s at 10,000 events/s ($events events, slowest $slowest_rate/s): no crash; at most $most_input input messages queued; $blankings blankings each ended at the first event that ends it (at most $worst_latency ms); RSS growth at most $worst_growth KiB; each dialog still open and closed by Escape (at most $slowest_escape ms after); every program ended with 0 on SIGTERM, its file written"
echo "storm test: passed"
