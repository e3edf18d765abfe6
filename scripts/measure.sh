#!/usr/bin/env bash
# What blanking costs, measured from outside on a virtual X server of 1920x1080 of its own, each
# figure beside a baseline measured in the same run:
#
#   CPU while Terrix1 blanks    program + X server, from utime + stime in /proc/PID/stat;
#                               baselines: platform-demo, which paints the screen a row a frame
#                               through the same brush path, and the X server with no client
#   wake-ups of the idle icon   voluntary context switches of every thread (/proc/PID/task);
#                               baseline: terrix-idle, which waits the same way on a 1 s timer
#   key to blank window gone    x-probe: an XTest key to the UnmapNotify of the blank window;
#                               baseline: the same for platform-demo's window
#   start to icon, memory       x-probe: exec to the MapNotify of the icon, then VmRSS and
#                               VmHWM; baseline: xlogo
#
#   scripts/measure.sh [--seconds N] [--bin DIR] [--check] [--sanitized]
#
# --seconds: how long each figure is counted (default 20). --bin: a build folder to take the
# programs from (default: the optimised build, made first). --check: exit 1 when a figure is
# beyond generous bounds, for a test on a busy machine; with --sanitized (a build under the
# sanitizers) the processor, memory and start-up bounds are left out.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

seconds=20
bin=
check=0
sanitized=0
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --check) check=1; shift ;;
        --sanitized) sanitized=1; shift ;;
        *) echo "usage: $0 [--seconds N] [--bin DIR] [--check] [--sanitized]" >&2; exit 2 ;;
    esac
done

fail() {
    echo "measure: FAILED: $*" >&2
    exit 1
}

terrix_require_packages
if [ -z "$bin" ]; then
    terrix_build_release
    bin="$TERRIX_ROOT/build-release"
fi
bin=$(cd "$bin" && pwd)
terrix1="$bin/programs/terrix1/terrix1"
demo="$bin/tools/platform-demo/platform-demo"
ticker="$bin/tools/terrix/terrix-idle"
probe="$bin/tools/x-probe/x-probe"
for program in "$terrix1" "$demo" "$ticker" "$probe"; do
    [ -x "$program" ] || fail "no $program (build first)"
done

work=$(mktemp -d)
xvfb_pid=
running=()  # the processes this script started and has not ended yet
cleanup() {
    local pid
    for pid in "${running[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${running[@]}"; do
        terrix_wait_exit "$pid" 5 || kill -KILL "$pid" 2>/dev/null || true
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"
}
export TERRIX_IDLEHOOK_SEGMENT="/terrix-idlehook-measure-$$"
trap cleanup EXIT

terrix_start_xvfb 200 "$work/xvfb.log" 1920x1080 || fail "could not start Xvfb"
echo "measure: Xvfb 1920x1080 on $DISPLAY, $seconds s a figure"

# The program's folder: the pattern files, and no configuration file yet (a first start).
folder="$work/terrix1"
mkdir -p "$folder"
cp "$bin"/data/profcoll.dat "$bin"/data/stracoll.dat "$folder/"

# cpu_ticks PID: the CPU time of a process so far, all its threads, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
# voluntary PID: the voluntary context switches of every thread of a process so far.
voluntary() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
# kib PID FIELD: a field of /proc/PID/status in kB.
kib() {
    awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}
# percent TICKS: TICKS over the counting time as a percentage of one core.
percent() {
    awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

# forget PID: a process that has ended.
forget() {
    local kept=() p
    for p in "${running[@]}"; do
        [ "$p" = "$1" ] || kept+=("$p")
    done
    running=("${kept[@]}")
}

# launch NAME CLASS COMMAND...: starts COMMAND in the program's folder through x-probe, which
# tells when its window of that class is mapped; sets launched_pid (the program), probe_pid
# and launched_ms.
launch() {
    local name=$1 class=$2 i line
    shift 2
    (cd "$folder" && exec "$probe" start --class "$class" "$@") >"$work/probe.out" 2>&1 &
    probe_pid=$!
    running+=("$probe_pid")
    for ((i = 0; i < 200; i++)); do
        line=$(grep -m1 '^pid=' "$work/probe.out" 2>/dev/null || true)
        [ -n "$line" ] && break
        sleep 0.05
    done
    [ -n "$line" ] || fail "$name showed no window: $(cat "$work/probe.out")"
    launched_pid=$(sed 's/pid=\([0-9]*\).*/\1/' <<<"$line")
    launched_ms=$(sed 's/.*ms=\([0-9.]*\).*/\1/' <<<"$line")
    running+=("$launched_pid")
}

# finish NAME PID PROBE_PID: SIGTERM to a launched program, which must end with exit code 0.
finish() {
    kill "$2" 2>/dev/null || true
    terrix_wait_exit "$3" 10 || fail "$1 did not end within 10 s after SIGTERM"
    forget "$2"
    forget "$3"
    [ "$terrix_exit_code" -eq 0 ] || [ "$1" = xlogo ] ||
        fail "$1 ended with exit code $terrix_exit_code after SIGTERM"
}

# median VALUES...: the median of the numbers.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# 1. The X server alone.
before=$(cpu_ticks "$xvfb_pid")
sleep "$seconds"
xvfb_idle=$(percent $(($(cpu_ticks "$xvfb_pid") - before)))
echo "measure: the X server alone: $xvfb_idle % of a core"

# 2. Start to the window, and memory: five starts each, the median stands. The first start of
# Terrix1 writes its configuration file; the last one stays for what follows.
starts=()
xlogo_starts=()
for ((run = 0; run < 5; run++)); do
    launch xlogo XLogo xlogo
    xlogo_starts+=("$launched_ms")
    sleep 0.5
    xlogo_rss=$(kib "$launched_pid" VmRSS)
    xlogo_hwm=$(kib "$launched_pid" VmHWM)
    finish xlogo "$launched_pid" "$probe_pid"

    launch Terrix1 Terrix1 "$terrix1"
    starts+=("$launched_ms")
    terrix1_pid=$launched_pid
    terrix1_probe=$probe_pid
    sleep 0.5
    rss=$(kib "$terrix1_pid" VmRSS)
    hwm=$(kib "$terrix1_pid" VmHWM)
    [ "$run" -eq 4 ] || finish Terrix1 "$terrix1_pid" "$terrix1_probe"
done
start_ms=$(median "${starts[@]}")
xlogo_ms=$(median "${xlogo_starts[@]}")
echo "measure: start to the icon: ${starts[*]} ms (xlogo: ${xlogo_starts[*]} ms)"
echo "measure: at the icon: VmRSS $rss kB, VmHWM $hwm kB (xlogo: $xlogo_rss kB, $xlogo_hwm kB)"
[ -f "$folder/terrix1.ini" ] || fail "Terrix1 wrote no terrix1.ini"

# 3. The idle icon's wake-ups (its delay is five minutes), beside terrix-idle's.
sleep 1
before=$(voluntary "$terrix1_pid")
sleep "$seconds"
icon_wakes=$(($(voluntary "$terrix1_pid") - before))
finish Terrix1 "$terrix1_pid" "$terrix1_probe"

"$ticker" >"$work/ticker.out" 2>&1 &
ticker_pid=$!
running+=("$ticker_pid")
sleep 2
before=$(voluntary "$ticker_pid")
sleep "$seconds"
ticker_wakes=$(($(voluntary "$ticker_pid") - before))
kill "$ticker_pid"
terrix_wait_exit "$ticker_pid" 10 || fail "terrix-idle did not end after SIGTERM"
forget "$ticker_pid"
per_second() {
    awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.2f", n / s }'
}
echo "measure: idle wake-ups: Terrix1 $icon_wakes, terrix-idle $ticker_wakes in $seconds s"

# 4. Blanking: the file of the first start with a delay of 0; it blanks at its first tick.
sed -i '1s/^[-0-9]*/0/' "$folder/terrix1.ini"
launch Terrix1 Terrix1 "$terrix1"
terrix1_pid=$launched_pid
terrix1_probe=$probe_pid
sleep 3
xwininfo -root -children | grep -q '"BlankWnd".*1920x1080+0+0' || fail "Terrix1 does not blank"
p0=$(cpu_ticks "$terrix1_pid")
x0=$(cpu_ticks "$xvfb_pid")
sleep "$seconds"
blank_program=$(percent $(($(cpu_ticks "$terrix1_pid") - p0)))
blank_server=$(percent $(($(cpu_ticks "$xvfb_pid") - x0)))
blank_rss=$(kib "$terrix1_pid" VmRSS)
blank_hwm=$(kib "$terrix1_pid" VmHWM)
import -window root "$work/blank.png"
[ "$(convert "$work/blank.png" -crop 1920x40+0+0 +repage -format '%k' info:)" -gt 1 ] ||
    fail "the top of the blanked screen shows one colour"
echo "measure: blanking: Terrix1 $blank_program %, X server $blank_server %"

# 5. A key to the blank window's unmap; the tick after each blanks again.
"$probe" key-to-unmap --class BlankWnd --count 20 --settle 100 --spread 300 >"$work/keys.out" ||
    fail "the key to unmap probe failed: $(cat "$work/keys.out")"
read -r key_median key_max < <(sed -n 's/median=\([0-9.]*\) max=\([0-9.]*\)/\1 \2/p' "$work/keys.out")
finish Terrix1 "$terrix1_pid" "$terrix1_probe"
echo "measure: key to unmap: median $key_median ms, max $key_max ms"

# 6. platform-demo: the same painting, its key, its exit.
(cd "$work" && exec "$demo") >"$work/demo.out" 2>&1 &
demo_pid=$!
running+=("$demo_pid")
sleep 3
p0=$(cpu_ticks "$demo_pid")
x0=$(cpu_ticks "$xvfb_pid")
sleep "$seconds"
demo_program=$(percent $(($(cpu_ticks "$demo_pid") - p0)))
demo_server=$(percent $(($(cpu_ticks "$xvfb_pid") - x0)))
demo_rss=$(kib "$demo_pid" VmRSS)
demo_hwm=$(kib "$demo_pid" VmHWM)
"$probe" key-to-unmap --class PlatformDemo --settle 0 >"$work/demo-key.out" ||
    fail "the key to unmap probe failed on platform-demo: $(cat "$work/demo-key.out")"
demo_key=$(sed -n 's/median=\([0-9.]*\) .*/\1/p' "$work/demo-key.out")
terrix_wait_exit "$demo_pid" 10 || fail "platform-demo did not end after its key"
forget "$demo_pid"
echo "measure: platform-demo: $demo_program %, X server $demo_server %, key to unmap $demo_key ms"

# The table, with the ratio to the baseline where one makes sense.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}
blank_total=$(awk -v a="$blank_program" -v b="$blank_server" 'BEGIN { printf "%.2f", a + b }')
demo_total=$(awk -v a="$demo_program" -v b="$demo_server" 'BEGIN { printf "%.2f", a + b }')
icon_rate=$(per_second "$icon_wakes")
ticker_rate=$(per_second "$ticker_wakes")
mb() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}
echo
echo "| figure | bound | measured | baseline | ratio |"
echo "| --- | --- | --- | --- | --- |"
echo "| CPU while blanking 1920 × 1080, Terrix1 + X server | 2 % of a core | $blank_total % ($blank_program + $blank_server) | platform-demo + X server: $demo_total % ($demo_program + $demo_server); X server alone: $xvfb_idle % | $(ratio "$blank_total" "$demo_total") |"
echo "| wake-ups of the idle icon | 4 a second | $icon_rate a second | terrix-idle (1 s timer): $ticker_rate a second | $(ratio "$icon_rate" "$ticker_rate") |"
echo "| key to the blank window unmapped | one frame + one row (about 17 ms) | median $key_median ms, max $key_max ms | platform-demo: $demo_key ms | $(ratio "$key_median" "$demo_key") |"
echo "| start to the icon mapped | 150 ms | $start_ms ms (median of 5) | xlogo: $xlogo_ms ms | $(ratio "$start_ms" "$xlogo_ms") |"
echo "| resident memory at the icon (VmRSS / VmHWM) | 30 MB | $(mb "$rss") MB / $(mb "$hwm") MB | xlogo: $(mb "$xlogo_rss") MB / $(mb "$xlogo_hwm") MB | $(ratio "$hwm" "$xlogo_hwm") |"
echo "| resident memory while blanking (VmRSS / VmHWM) | none | $(mb "$blank_rss") MB / $(mb "$blank_hwm") MB | platform-demo: $(mb "$demo_rss") MB / $(mb "$demo_hwm") MB | $(ratio "$blank_hwm" "$demo_hwm") |"

[ "$check" -eq 1 ] || exit 0
# Generous bounds: a busy machine runs this alongside other work.
beyond() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'
}
problems=()
beyond "$icon_rate" 4 && problems+=("the idle icon woke $icon_rate times a second")
beyond "$key_max" 100 && problems+=("a key took $key_max ms to end blanking")
# The sanitizers slow every pixel several times: what blanking costs is a figure of the
# optimised build only.
if [ "$sanitized" -eq 0 ]; then
    beyond "$blank_total" 10 && problems+=("blanking took $blank_total % of a core")
    beyond "$start_ms" 1000 && problems+=("the start to the icon took $start_ms ms")
    beyond "$hwm" $((30 * 1024)) && problems+=("the icon's resident memory peaked at $hwm kB")
fi
[ ${#problems[@]} -eq 0 ] || fail "$(printf '%s; ' "${problems[@]}")"
echo "measure: within the bounds"
