#!/usr/bin/env bash
# Each program on a virtual X server of its own, for many blank/unblank cycles driven from
# outside with xdotool (the headless soak's checks, on the desktop): a delay of 0 blanks at
# the first tick after the last input; the script waits for the blank window to be mapped,
# then a random moment (during a wave field's generation, the shadow pass, a scan), then
# sends a key, a click or mouse moves, waits for the window to be unmapped and looks that
# another client can take the keyboard and the pointer. At the warm-up cycle and after the
# last it reads the program's resident memory and what the X server holds for all of its
# connections (x-probe resources); at the end it stops the program with SIGTERM and reads
# what it said it held while idle (TERRIX_RESOURCE_REPORT: GDI objects, device contexts,
# timers). Prints one line per program; fails when a cycle kept the screen or anything grew.
#
#   scripts/desktop-soak.sh [--cycles N] [--programs "1 2 3 4"] [--openbox] [--seed S]
#                           [--longest MS] [PROGRAMS X-WITNESS X-PROBE DATA]
#
# The programs run at once, each on its own display (--openbox adds Terrix1 under a window
# manager). The random moment is up to MS milliseconds (default 1500) after the map. PROGRAMS
# is the build's programs folder (terrix1/terrix1 …), X-WITNESS the tests' X client, X-PROBE
# tools/x-probe's binary, DATA the folder of the pattern files; all default to build/.
#
# The memory is first read at a tenth of a long run (cycle 100 of 1,000), once the
# allocator's pools, SDL's and Xlib's caches and the font cache have grown to what a cycle
# needs, and it may grow by 1 % from there; in a short run (under 1,000 cycles) at half way,
# by 5 %. Under the sanitizers (LSAN_OPTIONS set) their quarantine grows it: not checked.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

cycles=1000
which="1 2 3 4"
openbox=0
seed=$RANDOM
longest=1500
while [ $# -gt 0 ]; do
    case $1 in
        --cycles) cycles=$2; shift 2 ;;
        --programs) which=$2; shift 2 ;;
        --openbox) openbox=1; shift ;;
        --seed) seed=$2; shift 2 ;;
        --longest) longest=$2; shift 2 ;;
        --*) echo "usage: $0 [--cycles N] [--programs \"1 2 3 4\"] [--openbox] [--seed S] [--longest MS] [PROGRAMS X-WITNESS X-PROBE DATA]" >&2; exit 2 ;;
        *) break ;;
    esac
done
programs=${1:-$TERRIX_ROOT/build/programs}
witness=${2:-$TERRIX_ROOT/build/programs/x-witness}
probe=${3:-$TERRIX_ROOT/build/tools/x-probe/x-probe}
data=${4:-$TERRIX_ROOT/build/data}
# The programs run in folders of their own.
programs=$(readlink -f "$programs") witness=$(readlink -f "$witness")
probe=$(readlink -f "$probe") data=$(readlink -f "$data")

warmup=$((cycles >= 1000 ? cycles / 10 : (cycles + 1) / 2))
rss_percent=$((cycles >= 1000 ? 1 : 5))
check_rss=1
[ -n "${LSAN_OPTIONS:-}" ] && check_rss=0

terrix_require_packages
for n in $which; do
    [ -x "$programs/terrix$n/terrix$n" ] || { echo "desktop soak: no $programs/terrix$n/terrix$n (build first)" >&2; exit 1; }
done
{ [ -x "$witness" ] && [ -x "$probe" ]; } || { echo "desktop soak: no $witness or $probe (build first)" >&2; exit 1; }
{ [ -f "$data/profcoll.dat" ] && [ -f "$data/stracoll.dat" ]; } || { echo "desktop soak: no pattern files in $data" >&2; exit 1; }

work=$(mktemp -d)
runs=()
cleanup() {
    terrix_end_processes "${runs[@]}"
    rm -f /dev/shm/terrix-desktop-soak-$$-*
    [ -n "${TERRIX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# soak NAME N MANAGER FIRST: program N in its own folder work/NAME, on an Xvfb from display
# FIRST on, under MANAGER (openbox or nothing); its line goes to work/NAME/result, and
# work/NAME/failed tells why it failed.
soak() {
    local name=$1 n=$2 manager=$3 first=$4
    local dir=$work/$name
    mkdir -p "$dir"
    # Each run is a subshell of its own: these are its processes, ended when it ends.
    pids=()
    trap 'terrix_end_processes "${pids[@]}"' EXIT
    fail() {
        echo "$*" >"$dir/failed"
        exit 1
    }
    RANDOM=$((seed + n * 7 + (${#manager} > 0 ? 3 : 0)))
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$dir/"
    export TERRIX_IDLEHOOK_SEGMENT="/terrix-desktop-soak-$$-$name"

    terrix_start_xvfb "$first" "$dir/xvfb.log" 640x360 || fail "could not start Xvfb"
    pids+=("$xvfb_pid")
    local width height
    read -r width height < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
    if [ "$manager" = openbox ]; then
        terrix_start_openbox "$dir/openbox.log" || fail "openbox did not take the display"
        pids+=("$openbox_pid")
    fi

    # The program's configuration file as it writes it, with a delay of 0.
    local program=$programs/terrix$n/terrix$n pid
    (cd "$dir" && exec "$program") >"$dir/first.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    terrix_visible_window "Terrix$n" 10 >/dev/null || fail "shows no icon"
    kill -TERM "$pid"
    terrix_wait_exit "$pid" 5 || fail "did not end on SIGTERM"
    sed -i '1s/^5\r$/0\r/' "$dir/terrix$n.ini"
    [ "$(head -n 1 "$dir/terrix$n.ini")" = $'0\r' ] || fail "its file's first line was no delay of 5"

    # What is mapped and unmapped on the display, a line at a time, read as it comes.
    local watch_fd line
    mkfifo "$dir/watch.fifo"
    "$witness" watch >"$dir/watch.fifo" 2>"$dir/watch.log" &
    pids+=($!)
    exec {watch_fd}<"$dir/watch.fifo"
    { read -r -t 5 -u "$watch_fd" line && [ "$line" = watching ]; } || fail "the watch did not start"

    local started=$SECONDS
    (cd "$dir" && exec env TERRIX_RESOURCE_REPORT=1 "$program") >"$dir/out.log" 2>"$dir/report.log" &
    pid=$!
    pids+=("$pid")

    # await EVENT SECONDS: the next map or unmap of the blank window; 1 when nothing comes for
    # SECONDS.
    await() {
        while read -r -t "$2" -u "$watch_fd" line; do
            [[ $line == *" $1 BlankWnd "* ]] && return 0
        done
        return 1
    }
    # another_map SECONDS: whether the blank window is mapped again within SECONDS.
    another_map() {
        read -r -t "$1" -u "$watch_fd" line && [[ $line == *" map BlankWnd "* ]]
    }

    local cycle=0 mapped=0 keys=0 clicks=0 moves=0 freed=0 again=0
    local rss_early=0 rss_late=0 xres_early='' xres_late='' early_at=0 late_at=0 kind ms relooks=0
    # Past the last cycle a few more, when the one before the end could not be looked at idle.
    local most=$((cycles + 20))
    while [ "$cycle" -lt "$most" ]; do
        if [ "$mapped" -eq 0 ]; then
            await map 10 || fail "did not blank (cycle $((cycle + 1)))"
        fi
        mapped=0
        cycle=$((cycle + 1))
        # The moment: in a tenth of the cycles the first few milliseconds (a wave field's
        # generation, the shadow pass), in two thirds up to 300 ms, else up to the longest.
        case $((RANDOM % 10)) in
            0) sleep "0.00$((RANDOM % 10))" ;;
            [1-6]) sleep "$(printf '0.%03d' $((RANDOM % 300)))" ;;
            *) ms=$((RANDOM % (longest + 1))); sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))" ;;
        esac
        # The first three cycles end with one of each kind, so that what the first of each
        # brings for good (Xlib's keyboard extension on the connection that reads keys) comes
        # before the warm-up.
        kind=$((cycle <= 3 ? cycle - 1 : RANDOM % 3))
        case $kind in
            0)
                local key named=(Escape Return space Shift_L Control_L Tab F5 Left)
                local letters=abcdefghijklmnopqrstuvwxyz
                case $((RANDOM % 4)) in
                    0) key=alt+${letters:RANDOM % 26:1} ;;
                    1) key=${named[RANDOM % ${#named[@]}]} ;;
                    *) key=${letters:RANDOM % 26:1} ;;
                esac
                xdotool key "$key"
                keys=$((keys + 1))
                await unmap 5 || fail "the blank window stayed after the key $key (cycle $cycle)"
                ;;
            1)
                xdotool click $((RANDOM % 3 + 1))
                clicks=$((clicks + 1))
                await unmap 5 || fail "the blank window stayed after a click (cycle $cycle)"
                ;;
            2)
                # The first move only says where the pointer is; a later one to another place ends.
                local tries
                for ((tries = 0; tries < 20; tries++)); do
                    xdotool mousemove $((1 + RANDOM % (width - 2))) $((1 + RANDOM % (height - 2)))
                    await unmap 0.2 && break
                done
                [ "$tries" -lt 20 ] || fail "the blank window stayed after 20 mouse moves (cycle $cycle)"
                moves=$((moves + 1))
                ;;
        esac

        # The screen given back: another client can take the keyboard and the pointer now,
        # unless the next blanking has taken them first (its window is mapped before it grabs).
        local tries given=0
        for ((tries = 0; tries < 20; tries++)); do
            if [ "$("$witness" grabs)" = "keyboard free pointer free" ]; then
                given=1
                freed=$((freed + 1))
                break
            fi
            if another_map 0.05; then
                given=1
                mapped=1
                again=$((again + 1))
                break
            fi
        done
        [ "$given" -eq 1 ] || fail "the grabs stayed after the blank window was unmapped (cycle $cycle): $("$witness" grabs)"

        # Looked at between two blankings; taken again after the next cycle when a blanking
        # began meanwhile. A last look that differs from the first is taken again too, up to 5
        # times: what a blanking beginning just then holds for a moment (its selection on the
        # root window) passes, and a leak stays.
        local due=0
        if [ "$cycle" -ge "$warmup" ] && [ -z "$xres_early" ]; then
            due=early
        elif [ "$cycle" -ge "$cycles" ]; then
            due=late
        fi
        if [ "$due" != 0 ] && [ "$mapped" -eq 0 ]; then
            local rss xres
            rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
            xres=$("$probe" resources "$pid") || fail "x-probe could not read the X resources"
            if another_map 0.05; then
                mapped=1
            elif [ "$due" = early ]; then
                rss_early=$rss xres_early=$xres early_at=$cycle
            else
                rss_late=$rss xres_late=$xres late_at=$cycle
                if [ "$xres_late" = "$xres_early" ] || [ "$relooks" -ge 5 ]; then
                    break
                fi
                relooks=$((relooks + 1))
            fi
        fi
    done
    [ -n "$xres_late" ] || fail "never found idle after cycle $cycles"

    # Its report of the idle spell after the last cycle, then the end.
    terrix_await "$dir/report.log" 0 "^Terrix$n: idle after $cycle blankings" 5 >/dev/null ||
        fail "said nothing after $cycle blankings"
    kill -TERM "$pid"
    terrix_wait_exit "$pid" 5 || fail "did not end on SIGTERM"
    [ "$terrix_exit_code" -eq 0 ] || fail "ended with $terrix_exit_code"
    [ "$("$witness" grabs)" = "keyboard free pointer free" ] || fail "its end kept the grabs"
    terrix_window_gone BlankWnd 1 || fail "its blank window stayed after its end"

    # What it held idle: the same at every idle spell as at the first.
    local first last differ spells
    first=$(grep -m1 "^Terrix$n: idle after 0 blankings: " "$dir/report.log") || fail "said nothing at its start"
    last=$(grep "^Terrix$n: idle after $cycle blankings: " "$dir/report.log" | tail -n 1)
    spells=$(grep -c "^Terrix$n: idle after " "$dir/report.log")
    differ=$(grep "^Terrix$n: idle after " "$dir/report.log" | sed 's/.*blankings: //' |
        grep -c -v -x -F "${first#*blankings: }" || true)
    local held_first held_last
    held_first=$(echo "${first#*blankings: }" | awk -F'[ ,]+' '{print $1, $4, $7}')
    held_last=$(echo "${last#*blankings: }" | awk -F'[ ,]+' '{print $1, $4, $7}')

    # x-probe's pairs as "a -> b" for the line.
    field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
    local x=""
    for f in clients windows pixmaps gcs fonts total pixmap_bytes; do
        local label=$f
        case $f in gcs) label=GCs ;; total) label=all ;; pixmap_bytes) label="pixmap bytes" ;; esac
        x+="${x:+, }$label $(field "$xres_early" "$f") -> $(field "$xres_late" "$f")"
    done
    local -a gf gl
    read -r -a gf <<<"$held_first"
    read -r -a gl <<<"$held_last"
    echo "$name: $cycle cycles in $((SECONDS - started)) s ($keys by a key, $clicks by a click, $moves by mouse moves), the" \
        "screen given back after each ($freed times the grabs free at once, $again times the next" \
        "blanking first); GDI objects ${gf[0]} -> ${gl[0]}, device contexts ${gf[1]} -> ${gl[1]}," \
        "timers ${gf[2]} -> ${gl[2]} (idle at the start and after $cycle blankings; $differ of" \
        "$spells idle spells held other numbers); RSS $rss_early KiB at cycle $early_at, $rss_late KiB at" \
        "cycle $late_at$([ "$check_rss" -eq 1 ] || echo " (not checked under the sanitizers)"); X resources at cycle $early_at -> $late_at: $x" >"$dir/result"

    local problems=()
    [ "$differ" -eq 0 ] || problems+=("held other numbers idle after some blankings than at its start ($first): $(grep "^Terrix$n: idle after " "$dir/report.log" | grep -v -F "${first#*blankings: }" | head -n 3 | tr '\n' ';')")
    [ "$xres_early" = "$xres_late" ] || problems+=("the X server holds more for it: at cycle $early_at $xres_early; at cycle $late_at $xres_late")
    if [ "$check_rss" -eq 1 ] && [ "$rss_late" -gt $((rss_early + rss_early * rss_percent / 100)) ]; then
        problems+=("its resident memory grew by more than $rss_percent %: $rss_early KiB at cycle $early_at, $rss_late KiB at cycle $late_at")
    fi
    [ ${#problems[@]} -eq 0 ] || fail "$(printf '%s\n' "${problems[@]}")"
    return 0
}

names=()
index=0
for n in $which; do
    names+=("Terrix$n")
    (soak "Terrix$n" "$n" "" $((470 + index * 10))) &
    runs+=($!)
    index=$((index + 1))
done
if [ "$openbox" -eq 1 ]; then
    names+=("Terrix1-openbox")
    (soak "Terrix1-openbox" 1 openbox $((470 + index * 10))) &
    runs+=($!)
fi
echo "desktop soak: $cycles cycles, seed $seed (--seed $seed repeats the choices), warm-up at cycle $warmup"
status=0
for p in "${runs[@]}"; do
    wait "$p" || status=1
done
runs=()
for name in "${names[@]}"; do
    [ -f "$work/$name/result" ] && cat "$work/$name/result"
done
if [ "$status" -ne 0 ]; then
    for name in "${names[@]}"; do
        if [ -f "$work/$name/failed" ] || [ ! -f "$work/$name/result" ]; then
            echo "desktop soak: $name FAILED: $(cat "$work/$name/failed" 2>/dev/null || echo "ended early")" >&2
            for log in "$work/$name"/*.log; do
                [ -s "$log" ] && echo "--- $name/${log##*/}:" >&2 && tail -n 8 "$log" >&2
            done
        fi
    done
    exit 1
fi
echo "desktop soak: passed"
