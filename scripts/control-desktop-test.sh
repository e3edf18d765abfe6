#!/usr/bin/env bash
# The programs controlled from the command line on a virtual X server: two programs run,
# `terrix status` lists both, `terrix activate 2` blanks Terrix2 alone (the X witness sees its
# blank window), `terrix deactivate` ends it and the idle time of both counts afresh, and
# `terrix exit` ends both as Close from their menus does (hook removed, file written, exit code
# 0), their sockets gone; then `terrix status` finds none and exits with 1. Bad arguments exit
# with 2. A runtime folder that is not safely the user's (a link, another user's folder) is
# refused by the tool, and by a program, which says so in one line and runs on without a
# control channel.
#
#   scripts/control-desktop-test.sh [PROGRAMS TERRIX X-WITNESS HOOK-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-WITNESS and HOOK-WITNESS the test's witnesses (programs/tests), DATA the folder of the
# pattern files; all default to the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix witness hook_witness data -- "$@"

fail() {
    echo "control desktop test: FAILED: $*" >&2
    [ -z "${work:-}" ] || terrix_show_logs "$work" 20 "$work"/*/*.log
    exit 1
}

terrix_case_test control-desktop-test terrix_end_work "$programs" "$data" "$terrix" "$witness" \
    "$hook_witness" || fail "the build is not whole"

# tool EXPECTED ARGS...: runs the tool, its output in out and its errors in err; fails unless
# it exits with EXPECTED.
tool() {
    local expected=$1 code=0
    shift
    "$terrix" "$@" >"$work/out" 2>"$work/err" || code=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    [ "$code" -eq "$expected" ] ||
        fail "terrix $* exited with $code, not $expected (out: $out; err: $err)"
}

# line N: the status line of program N in out.
line() {
    grep "^terrix$1 " <<<"$out" || fail "terrix status printed no line for terrix$1: $out"
}

# idle_at_most N SECONDS: whether program N's status says it has been idle at most SECONDS.
idle_at_most() {
    local idle
    idle=$(line "$1" | sed -n 's/.* idle=\([0-9]*\) .*/\1/p')
    [ -n "$idle" ] && [ "$idle" -le "$2" ]
}

case_dir=$work/display
mkdir -p "$case_dir"
terrix_case_display 470 "$witness" || fail "could not start Xvfb and its watch"

declare -A pid
for n in 1 2; do
    case_dir=$work/p$n
    terrix_pattern_folder "$case_dir" "$data"
    : >"$case_dir/hook.log"
    terrix_start_case_program "$programs" "$n" "$hook_witness"
    pid[$n]=$program_pid
    terrix_visible_window "Terrix$n" 5 >/dev/null || fail "Terrix$n shows no icon"
done

tool 0 status
declare -A folder
for n in 1 2; do
    [[ $(line "$n") =~ ^terrix$n\ running\ blanking=no\ idle=[0-9]+\ delay=5\ pid=${pid[$n]}\ folder=(/.*)$ ]] ||
        fail "terrix status said of Terrix$n: $(line "$n")"
    folder[$n]=${BASH_REMATCH[1]}
    [ ! -e "${folder[$n]}/terrix$n.ini" ] || fail "Terrix$n wrote its file before it ended"
done
[ "$(grep -c ' not-running$' <<<"$out")" -eq 2 ] || fail "terrix status: $out"
echo "control desktop test: terrix status lists Terrix1 and Terrix2 running, the others not"

from=$(wc -l <"$watch")
tool 0 activate 2
[ "$out" = "terrix2 activated" ] || fail "terrix activate 2 printed: $out"
terrix_await "$watch" "$from" ' map BlankWnd ' 5 >/dev/null || fail "terrix activate 2 did not blank"
terrix_soon 5 terrix_grabs_are "$witness" held || fail "the blanking does not hold the keyboard and pointer"
tool 0 status
line 2 | grep -q ' blanking=yes ' || fail "Terrix2 does not say it blanks: $(line 2)"
line 1 | grep -q ' blanking=no ' || fail "Terrix1 blanks too: $(line 1)"
[ "$(grep -c ' map BlankWnd ' "$watch")" -eq 1 ] || fail "more than one program blanked"
echo "control desktop test: terrix activate 2 blanks Terrix2 alone"

from=$(wc -l <"$watch")
tool 0 deactivate
[ "$out" = $'terrix1 deactivated\nterrix2 deactivated' ] || fail "terrix deactivate printed: $out"
terrix_await "$watch" "$from" ' unmap BlankWnd ' 5 >/dev/null || fail "terrix deactivate did not end the blanking"
terrix_soon 5 terrix_grabs_are "$witness" free || fail "the keyboard and pointer are still held"
tool 0 status
line 2 | grep -q ' blanking=no ' || fail "Terrix2 still says it blanks: $(line 2)"
for n in 1 2; do
    idle_at_most "$n" 2 || fail "the idle time of Terrix$n did not count afresh: $(line "$n")"
done
echo "control desktop test: terrix deactivate ends it, and the idle time of both counts afresh"

tool 0 exit
[ "$out" = $'terrix1 ended\nterrix2 ended' ] || fail "terrix exit printed: $out"
for n in 1 2; do
    terrix_ended_with_0 "${pid[$n]}" 5 || fail "Terrix$n $terrix_why after terrix exit"
    [ -s "${folder[$n]}/terrix$n.ini" ] || fail "Terrix$n did not write ${folder[$n]}/terrix$n.ini"
    [ "$(tr '\n' ' ' <"$work/p$n/hook.log")" = "INSTALLHOOK REMOVEHOOK " ] ||
        fail "Terrix$n's hook calls: $(cat "$work/p$n/hook.log")"
done
[ -z "$(find "$XDG_RUNTIME_DIR/terrix" -name '*.socket')" ] || fail "a socket is left: $(ls "$XDG_RUNTIME_DIR/terrix")"
tool 1 status
[ "$(grep -c ' not-running$' <<<"$out")" -eq 4 ] || fail "terrix status after the exit: $out"
tool 1 deactivate
[[ $err == "terrix: no Terrix program is running for you on display $DISPLAY" ]] || fail "terrix deactivate with none running: $err"
tool 1 exit 3
[[ $err == "terrix: terrix3 is not running for you on display $DISPLAY" ]] || fail "terrix exit 3: $err"
echo "control desktop test: terrix exit ends both, files written; then none runs (exit code 1)"

for bad in "activate 5" "status 0" "status 1 2" "exit --now" "deactivate x"; do
    # shellcheck disable=SC2086
    tool 2 $bad
    [ -n "$err" ] && [ -z "$out" ] || fail "terrix $bad said: $out / $err"
done
echo "control desktop test: bad arguments exit with 2"

# A runtime folder that is a link, and one of another user's (as root: nobody's).
ln -s "$XDG_RUNTIME_DIR" "$work/runtime-link"
hostile=("$work/runtime-link:is a link")
if [ "$(id -u)" -eq 0 ]; then
    mkdir -m 0700 "$work/others"
    chown 65534:65534 "$work/others"
    hostile+=("$work/others:belongs to another user (uid 65534)")
fi
for entry in "${hostile[@]}"; do
    runtime=${entry%%:*} why=${entry#*:}
    XDG_RUNTIME_DIR=$runtime tool 1 status
    [[ $err == "terrix: cannot reach the programs: XDG_RUNTIME_DIR: $runtime $why"* ]] ||
        fail "terrix status with XDG_RUNTIME_DIR=$runtime said: $err"
done
(unset XDG_RUNTIME_DIR && tool 1 status && [[ $err == *"XDG_RUNTIME_DIR is not set"* ]]) ||
    fail "terrix status without XDG_RUNTIME_DIR said: $err"

case_dir=$work/p3
terrix_pattern_folder "$case_dir" "$data"
: >"$case_dir/hook.log"
terrix_start_program "$programs/terrix3/terrix3" "$case_dir" "$case_dir/terrix3.log" \
    XDG_RUNTIME_DIR="$work/runtime-link"
terrix_visible_window Terrix3 5 >/dev/null || fail "Terrix3 does not run beside a linked runtime folder"
[ "$(grep -c 'no control channel' "$case_dir/terrix3.log")" -eq 1 ] &&
    grep -q "^Terrix3: no control channel, .*: XDG_RUNTIME_DIR: $work/runtime-link is a link" "$case_dir/terrix3.log" ||
    fail "Terrix3 did not say once why it has no control channel: $(cat "$case_dir/terrix3.log")"
[ ! -e "$XDG_RUNTIME_DIR/terrix/Terrix3@$DISPLAY.socket" ] || fail "Terrix3 listens through the link"
kill -TERM "$program_pid"
terrix_ended_with_0 "$program_pid" 5 || fail "Terrix3 $terrix_why on SIGTERM"
echo "control desktop test: a runtime folder that is a link or another user's is refused"
echo "control desktop test: passed"
