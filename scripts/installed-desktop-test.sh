#!/usr/bin/env bash
# An installed program started as a desktop's menu starts it: by the command in the Exec key of
# its installed menu entry, read from the file, in a home folder of its own whose
# configuration blanks at once (a delay of 0). On a virtual X server of its own it blanks; the
# mouse ends blanking (the first move only records); SIGTERM ends it with 0, and it has written
# its configuration file back.
#
#   scripts/installed-desktop-test.sh BUILD_DIR CMAKE X-WITNESS
#       installs the build twice and runs a program from each: under a scratch prefix whose
#       name needs quoting (the entries name the programs by their full path), and under /usr
#       in a scratch root, with its bin folder on the PATH (the entries name them bare).
#   scripts/installed-desktop-test.sh --installed ROOT PREFIX N X-WITNESS
#       runs program N from what is installed under PREFIX in ROOT (/ for the system).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

fail() {
    echo "installed desktop test: FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
pids=()
# Ends what a run started, last first: the program before its server.
end_run() {
    terrix_end_processes "${pids[@]}"
    rm -f "/dev/shm${TERRIX_IDLEHOOK_SEGMENT:-/none}"
}
cleanup() {
    end_run
    [ -n "${TERRIX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# entry_command FILE: the words of the command in the Exec key of the desktop entry FILE, one
# a line, as a desktop runs it: the string's escapes undone, then its quoting; field codes
# (%f, %U …) dropped, as a launch with no files has none.
entry_command() {
    local value word= quoted=0 pending=0 i c
    value=$(sed -n 's/^Exec=//p' "$1" | head -n 1)
    [ -n "$value" ] || return 1
    value=$(printf '%s' "$value" | sed -e 's/\\s/ /g' -e 's/\\n/\n/g' -e 's/\\t/\t/g' \
        -e 's/\\r/\r/g' -e 's/\\\\/\\/g')
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if [ "$quoted" -eq 1 ]; then
            if [ "$c" = '\' ]; then
                i=$((i + 1))
                word+=${value:i:1}
            elif [ "$c" = '"' ]; then
                quoted=0
            else
                word+=$c
            fi
        elif [ "$c" = '"' ]; then
            quoted=1 pending=1
        elif [ "$c" = ' ' ]; then
            [ "$pending" -eq 1 ] && [[ "$word" != %[a-zA-Z] ]] && printf '%s\n' "$word"
            word= pending=0
        elif [ "$c" = % ] && [ "${value:i+1:1}" = % ]; then
            i=$((i + 1))
            word+=% pending=1
        else
            word+=$c pending=1
        fi
    done
    [ "$quoted" -eq 0 ] || return 1
    [ "$pending" -eq 1 ] && [[ "$word" != %[a-zA-Z] ]] && printf '%s\n' "$word"
    return 0
}

# from_entry ROOT PREFIX N WITNESS: program N, installed under PREFIX in ROOT, started from its
# menu entry, blanks, unblanks and ends. Run in a subshell of its own.
from_entry() {
    trap end_run EXIT
    local root=${1%/} prefix=$2 n=$3 witness=$4
    local installed=$root$prefix
    local entry=$installed/share/applications/terrix$n.desktop
    local dir=$work/terrix$n
    [ -f "$entry" ] || fail "no menu entry $entry"
    desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
    local command=()
    mapfile -t command < <(entry_command "$entry") || true
    [ ${#command[@]} -gt 0 ] || fail "no command in $entry: $(grep '^Exec=' "$entry")"
    echo "installed desktop test: Terrix$n: $(grep '^Exec=' "$entry") runs: ${command[*]}"

    # A home folder of its own, holding nothing but the program's configuration, where the
    # desktop starts it; the bin folder of a root other than the system's on the PATH.
    local home=$dir/home
    mkdir -p "$home/.config/terrix" "$dir/runtime"
    chmod 0700 "$dir/runtime"
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$dir/runtime
    export TERRIX_IDLEHOOK_SEGMENT=/terrix-installed-desktop-test-$$-$n
    [ -z "$root" ] || export PATH="$installed/bin:$PATH"
    local program
    program=$(command -v "${command[0]}") || fail "${command[0]} is not on the PATH"
    [ "$program" -ef "$installed/bin/terrix$n" ] ||
        fail "the entry starts $program, not the installed $installed/bin/terrix$n"
    local ini=$XDG_CONFIG_HOME/terrix/terrix$n.ini
    "$installed/bin/terrix" config defaults --program "$n" | sed '1s/^[0-9]*\r$/0\r/' >"$ini"
    [ "$(head -n 1 "$ini")" = $'0\r' ] || fail "the delay is not the first line of $ini"
    cp "$ini" "$dir/before.ini"
    touch -d '2001-01-01' "$ini"

    terrix_start_xvfb 360 "$dir/xvfb.log" 640x360 || fail "could not start Xvfb"
    pids+=("$xvfb_pid")
    local watch=$dir/watch.log
    "$witness" watch >"$watch" 2>&1 &
    pids+=($!)
    terrix_await_line "$watch" 0 watching 5 >/dev/null || fail "the watch did not start"

    (cd "$home" && exec "${command[@]}") >"$dir/program.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local at
    at=$(terrix_await_line "$watch" 0 ' map BlankWnd ' 5) ||
        fail "Terrix$n did not blank with a delay of 0: $(cat "$dir/program.log")"
    sleep 0.5
    xdotool mousemove 100 100
    sleep 0.5
    xdotool mousemove 300 200
    at=$(terrix_await_line "$watch" "$at" ' unmap BlankWnd ' 3) || fail "the mouse did not end Terrix$n's blanking"
    echo "installed desktop test: Terrix$n blanked and the mouse ended it"

    kill -TERM "$pid"
    terrix_wait_exit "$pid" 5 || fail "Terrix$n did not end within 5 s of SIGTERM"
    [ "$terrix_exit_code" -eq 0 ] || fail "Terrix$n ended with $terrix_exit_code: $(cat "$dir/program.log")"
    [ "$ini" -nt "$dir/before.ini" ] || fail "Terrix$n did not write its configuration file at SIGTERM"
    "$installed/bin/terrix" config check --program "$n" "$ini" >/dev/null ||
        fail "Terrix$n wrote a file it cannot read: $("$installed/bin/terrix" config check --program "$n" "$ini")"
    echo "installed desktop test: Terrix$n ended with 0 at SIGTERM and wrote its file"
}

if [ "${1:-}" = --installed ]; then
    [ $# -eq 5 ] || fail "usage: $0 --installed ROOT PREFIX N X-WITNESS"
    (from_entry "$2" "$3" "$4" "$5")
    echo "installed desktop test: passed"
    exit 0
fi

[ $# -eq 3 ] || fail "usage: $0 BUILD_DIR CMAKE X-WITNESS"
build=$1 cmake=$2 witness=$3
prefix="$work/a prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
grep -q '^Exec="' "$prefix/share/applications/terrix1.desktop" ||
    fail "the entry does not quote the path of a prefix with a space: $(grep '^Exec=' "$prefix/share/applications/terrix1.desktop")"
DESTDIR=$work/root "$cmake" --install "$build" --prefix /usr >"$work/install.log" ||
    fail "cmake --install into a scratch root failed: $(cat "$work/install.log")"

# Each in a subshell: its own environment, server and programs, ended when it ends.
(from_entry / "$prefix" 1 "$witness")
(from_entry "$work/root" /usr 4 "$witness")
echo "installed desktop test: passed"
