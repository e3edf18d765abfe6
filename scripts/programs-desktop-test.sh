#!/usr/bin/env bash
# The four programs on virtual X servers of their own, driven from outside with xdotool, in
# four settings at once: one monitor and two side by side (a Xephyr of two Xinerama heads
# nested in an Xvfb), each with no window manager and under openbox. All four programs run in
# the first, Terrix1 and Terrix4 in the others. For each program, in a folder of its own with
# the pattern files:
#
# - a first start: the program shows its icon at the bottom of the screen and does not blank;
#   a click on the icon opens its menu, whose Options (and, with one monitor and no window
#   manager, the pattern dialog and About) open their dialogs; its Trigger Now blanks at the
#   next tick, holding the keyboard and the pointer, the first mouse move clears the request
#   and only records, the next ends blanking and the grabs are given back; a second start ends
#   at once with 0, saying so in one line on stderr, touching neither the configuration nor
#   the hook, and the first goes on;
#   Close from the menu removes the hook, writes the configuration file and ends with 0;
# - with that file's delay set to 0, a second run: it blanks at once over the whole root
#   window, above a full-screen window, a panel and a pop-up, holding the keyboard and the
#   pointer; once a scan is done the screen (and, with two monitors, each monitor's window in
#   the outer server) is pixel for pixel what `terrix render` draws of the pattern at that
#   size, rows of the next scan above rows of the one before; the desktop's idle counter goes
#   on counting; the first mouse move only records, a move elsewhere ends blanking; a key ends
#   it and neither its press nor its release reaches the program that has the focus, which
#   keeps it; SIGTERM while blanking removes the hook, writes the file back unchanged and ends
#   with 0, giving back the grabs.
# And in the first setting a last run: the server's own screen saver still comes on at its
# timeout while a program blanks, and the icon closed meanwhile (as a window manager's close
# button does) ends the program as Close does. The screen saver's and power settings are as
# they were in every setting.
#
#   scripts/programs-desktop-test.sh [--pictures] [PROGRAMS TERRIX X-WITNESS HOOK-WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-WITNESS and HOOK-WITNESS the test's witnesses (programs/tests), DATA the folder of the
# pattern files; all default to the build in build/. With --pictures only the first setting
# runs, at 800x450, and writes docs/blank-terrix1.png … docs/blank-terrix4.png (each blanked
# screen after its first scan: the render that the screenshot was found to follow, since a
# screenshot of a pattern that grows, as Terrix3's does, shows whichever row the next scan had
# reached) and docs/icon-menu.png (Terrix1's icon with its menu open).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

pictures=
if [ "${1:-}" = --pictures ]; then
    pictures=$TERRIX_ROOT/docs
    shift
fi
terrix_arguments programs terrix witness hook_witness data -- "$@"

fail() {
    echo "programs desktop test: FAILED: $*" >&2
    # Within a setting: what the display and the programs said last.
    if [ -n "${dir:-}" ] && [ -f "$dir/watch.log" ]; then
        echo "--- the last windows shown and hidden:" >&2
        tail -n 8 "$dir/watch.log" >&2
        for log in "$dir"/terrix*/*.log; do
            if [ -s "$log" ]; then
                echo "--- ${log#"$dir/"}:" >&2
                cat "$log" >&2
            fi
        done
    fi
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_build "$programs" "$data" "$terrix" "$witness" "$hook_witness"); then
    fail "$missing"
fi

work=$(mktemp -d)
runs=()
cleanup() {
    local run
    for run in "${runs[@]}"; do
        kill "${run#* }" 2>/dev/null || true
    done
    [ -n "${TERRIX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# ---------------------------------------------------------------------------------------------
# One setting, run in a subshell of its own: its servers, window manager, witnesses and
# programs, all ended by their process ids when it ends.

# The pattern each program's first start blanks with, as `terrix render` names it.
pattern_of() {
    case $1 in
        1) echo --x-profile 3 --y-profile 3 --strata 12 ;;
        3) echo --seed abc123 --strata 12 ;;
        4) echo --seed ab23 --strata 12 --wave sine ;;
        # Terrix2's first pattern is not in the pattern files: only its file names it.
        2) echo ;;
    esac
}

# The mnemonic of the first item of each program's menu, which opens its pattern dialog.
patterns_key() {
    case $1 in
        1 | 2) echo s ;;
        *) echo g ;;
    esac
}

setting() {
    local name=$1 monitors=$2 manager=$3
    shift 3
    dir=$work/$name
    terrix_apart "$dir" "programs-desktop-test-$name"
    pids=()
    trap end_setting EXIT
    trap 'exit 143' TERM
    # A command that fails unchecked ends the setting: it says which.
    set -E
    trap 'echo "programs desktop test: FAILED: ($name) line $LINENO: $BASH_COMMAND" >&2' ERR

    local first
    case $name in
        plain) first=300 ;;
        twin) first=310 ;;
        plain-openbox) first=320 ;;
        *) first=330 ;;
    esac
    outer= xephyr_pid=
    if [ "$monitors" = 1 ]; then
        terrix_start_xvfb "$first" "$dir/xvfb.log" "$size" || fail "could not start Xvfb"
        pids+=("$xvfb_pid")
    else
        terrix_start_xvfb "$first" "$dir/xvfb.log" "$((2 * ${size%x*} + 100))x$((${size#*x} + 100))" ||
            fail "could not start the outer Xvfb"
        pids+=("$xvfb_pid")
        outer=$DISPLAY
        terrix_start_xephyr "$((first + 5))" "$dir/xephyr.log" "$size" || fail "could not start Xephyr"
        pids+=("$xephyr_pid")
    fi
    read -r width height < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
    echo "$name: $DISPLAY, root ${width}x$height, $monitors monitor(s), ${manager:-no window manager}"
    if [ "$monitors" = 2 ]; then
        [ "$(xdpyinfo -ext XINERAMA | grep -c 'head #')" -eq 2 ] || fail "($name) Xinerama shows no two heads"
    fi

    if [ -n "$manager" ]; then
        terrix_start_openbox "$dir/openbox.log" || fail "($name) openbox did not take the display"
        pids+=("$openbox_pid")
    fi
    # What comes and goes on the display, and a program that has the focus.
    watch=$dir/watch.log
    terrix_start_watch "$witness" "$watch" || fail "($name) the watch did not start"
    keys=$dir/keys.log
    "$witness" keys Witness >"$keys" 2>&1 &
    pids+=($!)
    keys_window=$(terrix_await "$keys" 0 "keys window" 5 | awk '{print $3}') || fail "($name) no witness window"
    settings_before=$(xset q | sed -n '/^Screen Saver:/,/^Colors:/p; /^DPMS/,$p')

    local n
    for n in "$@"; do
        first_start "$n"
        blanking_run "$n"
    done
    if [ "$name" = plain ]; then
        last_run "${@: -1}"
    fi
    [ "$(xset q | sed -n '/^Screen Saver:/,/^Colors:/p; /^DPMS/,$p')" = "$settings_before" ] ||
        fail "($name) the screen saver's or power settings changed"
    if [ "$name" = plain ]; then
        display_lost "${@: -1}"
    fi
    echo "$name: passed"
}

# Ends what the setting started, last first: the programs, which write their files as they
# end, before their servers and before the folder goes; the nested server before the outer.
end_setting() {
    terrix_end_processes "${pids[@]}"
    rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"
}

# lines FILE: how many lines FILE holds now.
lines() {
    wc -l <"$1"
}

# start_program N FOLDER LOG [HOOK-LOG]: runs program N in FOLDER with the hook's witness
# (its notes in FOLDER/hook.log unless given), its output in LOG; its process id in
# program_pid.
start_program() {
    terrix_start_program "$programs/terrix$1/terrix$1" "$2" "$3" \
        LD_PRELOAD="$hook_witness" TERRIX_HOOK_LOG="${4:-$2/hook.log}"
}

# finish PID SECONDS WHAT: waits for the program to end and fails unless it ends with 0.
finish() {
    terrix_ended_with_0 "$1" "$2" || fail "($name) $3: the program $terrix_why"
}

grabs() {
    "$witness" grabs
}

# grabs_soon STATE: whether another client finds the keyboard and the pointer STATE (held,
# free) within 3 s.
grabs_soon() {
    terrix_soon 3 terrix_grabs_are "$witness" "$1"
}

# open_menu ICON: clicks the icon and waits for its menu; prints the menu's map line. A click
# while a dialog is still closing finds the icon disabled, as the user's would: it clicks
# again.
open_menu() {
    terrix_open_menu "$1" "$watch" || fail "($name) a click on the icon opened no menu"
    # The menu takes the keyboard once it holds the grab.
    grabs_soon held || fail "($name) the menu holds no grab"
}

# dialog_from_menu ICON KEY WHAT: opens the dialog that KEY chooses in the icon's menu, checks
# that it shows, keeps its picture in the setting's folder, and closes it with Escape.
dialog_from_menu() {
    local icon=$1 key=$2 what=$3 dialog
    open_menu "$icon" >/dev/null
    xdotool key "$key"
    dialog=$(terrix_visible_window bordlg 3) || fail "($name) Terrix$n's menu did not open its $what dialog"
    sleep 0.3
    import -window root "$dir/terrix$n-$what.png"
    echo "$name: Terrix$n: $what dialog \"$(xdotool getwindowname "$dialog")\" shown"
    [ "$manager" = openbox ] && xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    xdotool key Escape
    terrix_window_gone bordlg 3 || fail "($name) Terrix$n's $what dialog did not close on Escape"
}

# The first start, in an empty folder but for the pattern files.
first_start() {
    local n=$1
    local folder=$dir/terrix$n
    terrix_pattern_folder "$folder" "$data"
    local ini=$folder/terrix$n.ini
    local from
    from=$(lines "$watch")
    start_program "$n" "$folder" "$folder/first.log"
    local first=$program_pid icon w h x y i
    icon=$(terrix_visible_window "Terrix$n" 3) || fail "($name) Terrix$n shows no icon: $(cat "$folder/first.log")"
    read -r w h x y < <(terrix_geometry "$icon")
    [ $((y + h)) -eq "$height" ] && [ "$x" -ge 0 ] && [ $((x + w)) -le "$width" ] ||
        fail "($name) Terrix$n's icon lies at ${w}x$h+$x+$y, not at the bottom of the screen"
    sleep 0.6
    tail -n +"$((from + 1))" "$watch" | grep -q ' map BlankWnd ' && fail "($name) Terrix$n blanked at once with a delay of 5"

    # The menu and its dialogs.
    if [ -n "$pictures" ] && [ "$n" = 1 ]; then
        local menu mw mh mx my
        menu=$(open_menu "$icon")
        [[ "$menu" =~ ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
        mw=${BASH_REMATCH[1]} mh=${BASH_REMATCH[2]} mx=${BASH_REMATCH[3]} my=${BASH_REMATCH[4]}
        sleep 0.3
        import -window root "$dir/menu.png"
        local right=$((mx + mw > x + w ? mx + mw : x + w))
        convert "$dir/menu.png" -crop "$((right + 24))x$((height - my + 16))+0+$((my - 16))" +repage \
            -strip -define png:exclude-chunks=date,time "$pictures/icon-menu.png"
        echo "$name: wrote $pictures/icon-menu.png"
        xdotool key Escape
        terrix_window_gone '#MenuPopup' 3 || fail "($name) the menu did not close on Escape"
    fi
    dialog_from_menu "$icon" o options
    if [ "$name" = plain ]; then
        dialog_from_menu "$icon" "$(patterns_key "$n")" patterns
        dialog_from_menu "$icon" a about
    fi

    # Trigger Now blanks at the next tick; the first move clears the request and only records
    # where the pointer is, the next ends blanking, and the grabs are given back.
    open_menu "$icon" >/dev/null
    from=$(lines "$watch")
    xdotool key t
    terrix_await "$watch" "$from" ' map BlankWnd ' 2 >/dev/null || fail "($name) Trigger Now did not blank Terrix$n"
    grabs_soon held || fail "($name) the blank window holds no grab: $(grabs)"
    from=$(lines "$watch")
    xdotool mousemove $((width / 2)) $((height / 2))
    sleep 0.6
    tail -n +"$((from + 1))" "$watch" | grep -q ' unmap BlankWnd ' && fail "($name) the first move after Trigger Now ended blanking"
    xdotool mousemove $((width / 2 + 40)) $((height / 2 + 20))
    from=$(terrix_await_line "$watch" "$from" ' unmap BlankWnd ' 2) || fail "($name) a second move did not end blanking"
    sleep 0.7
    tail -n +"$((from + 1))" "$watch" | grep -q ' map BlankWnd ' && fail "($name) Terrix$n blanked again after Trigger Now"
    [ "$(grabs)" = "keyboard free pointer free" ] || fail "($name) the hidden blank window kept the grabs: $(grabs)"

    # A second start finds the first and ends, touching nothing.
    start_program "$n" "$folder" "$folder/second.log"
    finish "$program_pid" 3 "a second start"
    [ "$(cat "$folder/second.log")" = "terrix$n: already running on display $DISPLAY (pid $first); this start ends" ] ||
        fail "($name) a second start did not say in one line that the first runs: $(cat "$folder/second.log")"
    kill -0 "$first" 2>/dev/null || fail "($name) Terrix$n ended when a second one started"
    [ ! -e "$ini" ] || fail "($name) a second Terrix$n wrote the configuration file"
    [ "$(cat "$folder/hook.log")" = INSTALLHOOK ] ||
        fail "($name) the hook's calls after a second start: $(cat "$folder/hook.log")"

    # Close from the menu.
    open_menu "$icon" >/dev/null
    xdotool key c
    finish "$first" 5 "Close from the menu"
    [ "$(tr '\n' ' ' <"$folder/hook.log")" = "INSTALLHOOK REMOVEHOOK " ] ||
        fail "($name) the hook's calls after Close: $(cat "$folder/hook.log")"
    [ -f "$ini" ] || fail "($name) Terrix$n wrote no configuration file"
    "$terrix" config check --program "$n" "$ini" >/dev/null ||
        fail "($name) Terrix$n wrote a file it cannot read: $("$terrix" config check --program "$n" "$ini")"
    if [ "$n" = 2 ]; then
        # Its first pattern is its defaults' own.
        cmp -s "$ini" <("$terrix" config defaults --program 2) || fail "($name) Terrix2 did not write its defaults"
    fi
    [ "$(grabs)" = "keyboard free pointer free" ] || fail "($name) the grabs after Close: $(grabs)"
    echo "$name: Terrix$n: icon ${w}x$h+$x+$y, menu, dialogs, Trigger Now, second start, Close: passed"
}

# rows_differing A B: the first row in which pictures A and B differ and the row after the
# last, "0 0" when they are the same, "bad" when they cannot be compared.
rows_differing() {
    local box differ
    differ=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    box=$(compare "$1" "$2" -compose src -highlight-color white -lowlight-color black png:- 2>/dev/null |
        convert png:- -format '%@' info: 2>/dev/null) || true
    if [[ ! "$differ" =~ ^[0-9]+$ ]] || [[ ! "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        echo bad
    elif [ "$differ" -eq 0 ]; then
        echo 0 0
    elif [ "${BASH_REMATCH[1]}" -eq 0 ]; then
        # Every pixel differs: the box of a picture of one colour is empty.
        echo 0 "${BASH_REMATCH[4]}"
    else
        echo "${BASH_REMATCH[4]}" $((BASH_REMATCH[4] + BASH_REMATCH[2]))
    fi
}

# between SHOT BEFORE AFTER: whether each row of SHOT is the same row of BEFORE or of AFTER,
# those of AFTER above those of BEFORE: what the screen shows once the scan that BEFORE shows
# has been drawn, while the next one (AFTER) is being drawn row by row.
between() {
    local top1 end1 top2 end2
    read -r top1 end1 <<<"$(rows_differing "$1" "$2")"
    read -r top2 end2 <<<"$(rows_differing "$1" "$3")"
    [ "$top1" != bad ] && [ "$top2" != bad ] || return 1
    [ "$end1" -eq 0 ] || [ "$end2" -eq 0 ] || [ "$end1" -le "$top2" ]
}

# shows_pattern SHOT RENDERS...: whether the shot lies between two renders that follow each
# other (scans 1 and 2, 2 and 3, …).
shows_pattern() {
    local shot=$1
    shift
    while [ $# -ge 2 ]; do
        between "$shot" "$1" "$2" && return 0
        shift
    done
    return 1
}

# The second run, with a delay of 0.
blanking_run() {
    local n=$1
    local folder=$dir/terrix$n
    local ini=$folder/terrix$n.ini
    sed -i '1s/^5\r$/0\r/' "$ini"
    [ "$(head -n 1 "$ini")" = $'0\r' ] || fail "($name) the delay is not the first line of $ini"
    cp "$ini" "$folder/before.ini"
    # So that the file written at the end is told from the one before.
    touch -d '2001-01-01' "$ini"
    : >"$folder/hook.log"

    # The renders it must match: scans 1 to 3 of the first start's pattern, as its numbers name
    # it and as the file holds it.
    local s renders=()
    for s in 1 2 3; do
        if [ -n "$(pattern_of "$n")" ]; then
            # shellcheck disable=SC2046
            "$terrix" render --program "$n" $(pattern_of "$n") --shadowing --data "$data" \
                --size "${width}x$height" --scans "$s" --output "$folder/render$s.png" >/dev/null
            "$terrix" render --program "$n" --config "$ini" --size "${width}x$height" --scans "$s" \
                --output "$folder/file$s.png" >/dev/null
            [ "$(rows_differing "$folder/render$s.png" "$folder/file$s.png")" = "0 0" ] ||
                fail "($name) Terrix$n's file does not hold its first pattern"
        else
            "$terrix" render --program "$n" --config "$ini" --size "${width}x$height" --scans "$s" \
                --output "$folder/render$s.png" >/dev/null
        fi
        renders+=("$folder/render$s.png")
    done

    # Other programs' windows that the blank window must cover: one in the full-screen state
    # before it, and after it a panel, which a window manager keeps above the others, and one
    # that no window manager handles.
    "$witness" fullscreen >"$folder/fullscreen.log" 2>&1 &
    local covered=($!)
    pids+=("${covered[0]}")
    terrix_await "$folder/fullscreen.log" 0 "fullscreen shown" 5 >/dev/null || fail "($name) no full-screen window"

    local from
    from=$(lines "$watch")
    start_program "$n" "$folder" "$folder/blank.log"
    local pid=$program_pid
    local shown
    shown=$(terrix_await "$watch" "$from" ' map BlankWnd ' 3) || fail "($name) Terrix$n did not blank with a delay of 0"
    [[ "$shown" == *" ${width}x$height+0+0" ]] || fail "($name) Terrix$n's blank window is not the root's size: $shown"
    "$witness" dock >"$folder/dock.log" 2>&1 &
    covered+=($!)
    pids+=("${covered[1]}")
    terrix_await "$folder/dock.log" 0 "dock shown" 5 >/dev/null || fail "($name) no panel"
    "$witness" popup >"$folder/popup.log" 2>&1 &
    covered+=($!)
    pids+=("${covered[2]}")
    terrix_await "$folder/popup.log" 0 "popup shown" 5 >/dev/null || fail "($name) no pop-up window"
    local i
    grabs_soon held || fail "($name) the blank window holds no grab: $(grabs)"
    local idle0 start=$EPOCHREALTIME
    idle0=$("$witness" saver | awk '{print $2}')

    # The first scan, row by row at the display's pace, then the next.
    local shot=$folder/shot.png matched=0
    sleep "$(awk -v h="$height" 'BEGIN {print h / 60}')"
    for ((i = 0; i < 40; i++)); do
        import -window root "$shot"
        if shows_pattern "$shot" "${renders[@]}"; then
            matched=1
            break
        fi
        sleep 0.25
    done
    [ "$matched" -eq 1 ] || fail "($name) Terrix$n's blanked screen is not its pattern ($shot; TERRIX_KEEP=1 keeps it)"
    if [ -n "$outer" ]; then
        # Each monitor shows its half: the Xephyr windows in the outer server, side by side.
        DISPLAY=$outer import -window root "$folder/outer.png"
        convert "$folder/outer.png" -crop "${width}x$height+0+0" +repage "$folder/monitors.png"
        shows_pattern "$folder/monitors.png" "${renders[@]}" ||
            fail "($name) the two monitors do not show Terrix$n's pattern ($folder/outer.png; TERRIX_KEEP=1 keeps it)"
    fi
    if [ -n "$pictures" ]; then
        # The first scan, which the screen was found to show; without the time it was made,
        # so that the same picture is the same file.
        convert "${renders[0]}" -strip -define png:exclude-chunks=date,time \
            "$pictures/blank-terrix$n.png"
        echo "$name: wrote $pictures/blank-terrix$n.png"
    fi
    # Nothing we do counts as input to the desktop.
    local idle1
    idle1=$("$witness" saver | awk '{print $2}')
    awk -v a="$idle0" -v b="$idle1" -v t0="$start" -v t1="$EPOCHREALTIME" \
        'BEGIN { exit !(b - a >= (t1 - t0) * 1000 - 300) }' ||
        fail "($name) the desktop's idle time went from $idle0 to $idle1 ms while Terrix$n blanked"

    # The other program takes the focus meanwhile, as the user's click would have before.
    if [ -n "$manager" ]; then
        xdotool windowactivate "$keys_window"
    else
        xdotool windowfocus "$keys_window"
    fi
    for ((i = 0; i < 30; i++)); do
        [ "$(xdotool getwindowfocus)" = "$((keys_window))" ] && break
        sleep 0.1
    done
    [ "$(xdotool getwindowfocus)" = "$((keys_window))" ] || fail "($name) the witness has not got the focus"

    # The mouse: the first move records, the next elsewhere ends blanking.
    from=$(lines "$watch")
    xdotool mousemove $((width / 2 + 7)) $((height / 2 + 3))
    sleep 0.8
    tail -n +"$((from + 1))" "$watch" | grep -q ' unmap BlankWnd ' && fail "($name) Terrix$n's first mouse move ended blanking"
    xdotool mousemove $((width / 2 + 60)) $((height / 2 + 30))
    from=$(terrix_await_line "$watch" "$from" ' unmap BlankWnd ' 2) ||
        fail "($name) a second mouse move did not end Terrix$n's blanking"
    terrix_await "$watch" "$from" ' map BlankWnd ' 2 >/dev/null || fail "($name) Terrix$n did not blank again after the mouse"

    # A key ends it, and reaches no one else.
    local keys_from
    keys_from=$(lines "$keys")
    from=$(lines "$watch")
    # Held as long as a typist holds a key, so that the program has hidden the blank window
    # well before the key comes up.
    xdotool keydown x
    sleep 0.15
    xdotool keyup x
    from=$(terrix_await_line "$watch" "$from" ' unmap BlankWnd ' 2) || fail "($name) a key did not end Terrix$n's blanking"
    terrix_await "$watch" "$from" ' map BlankWnd ' 2 >/dev/null || fail "($name) Terrix$n did not blank again after the key"
    sleep 0.3
    tail -n +"$((keys_from + 1))" "$keys" | grep -E ' key (press|release) ' &&
        fail "($name) the key that ended Terrix$n's blanking reached the program that has the focus"

    # The session ends while it blanks.
    sleep 0.3
    kill -TERM "$pid"
    finish "$pid" 3 "SIGTERM while blanking"
    [ "$(tr '\n' ' ' <"$folder/hook.log")" = "INSTALLHOOK REMOVEHOOK " ] ||
        fail "($name) the hook's calls after SIGTERM: $(cat "$folder/hook.log")"
    [ "$ini" -nt "$folder/before.ini" ] || fail "($name) Terrix$n did not write its file at SIGTERM"
    cmp -s "$ini" "$folder/before.ini" || fail "($name) Terrix$n wrote back another file than it read"
    [ "$(grabs)" = "keyboard free pointer free" ] || fail "($name) the grabs after Terrix$n ended: $(grabs)"
    [ "$(xdotool getwindowfocus)" = "$((keys_window))" ] ||
        fail "($name) the focus is on $(xdotool getwindowfocus), not on the program that had it"
    kill "${covered[@]}"
    echo "$name: Terrix$n: blanking over ${width}x$height, the pattern, mouse, key, SIGTERM: passed"
}

# The desktop's own screen saver comes on at its timeout while a program blanks; the icon
# closed meanwhile, as a window manager's close button would, ends the program as Close does.
last_run() {
    local n=$1
    local folder=$dir/terrix$n
    local ini=$folder/terrix$n.ini
    local from
    from=$(lines "$watch")
    touch -d '2001-01-01' "$ini"
    : >"$folder/hook.log"
    start_program "$n" "$folder" "$folder/last.log"
    local pid=$program_pid
    terrix_await "$watch" "$from" ' map BlankWnd ' 3 >/dev/null || fail "($name) Terrix$n did not blank"
    local timeout cycle
    read -r timeout cycle < <(xset q | awk '/timeout:/ {print $2, $4}')
    xset s 1 1
    sleep 2
    local state
    state=$("$witness" saver)
    xset s reset
    xset s "$timeout" "$cycle"
    [[ "$state" == *" saver on "* ]] || fail "($name) the desktop's screen saver did not come on: $state"

    "$witness" close "$(terrix_visible_window "Terrix$n" 3)" >/dev/null
    finish "$pid" 3 "the icon closed while blanking"
    [ "$(tr '\n' ' ' <"$folder/hook.log")" = "INSTALLHOOK REMOVEHOOK " ] ||
        fail "($name) the hook's calls after the icon was closed: $(cat "$folder/hook.log")"
    [ "$ini" -nt "$folder/before.ini" ] && cmp -s "$ini" "$folder/before.ini" ||
        fail "($name) Terrix$n did not write its file back when its icon was closed"
    echo "$name: Terrix$n: the desktop's screen saver comes on while it blanks; its icon closed meanwhile: passed"
}

# The display lost while a program blanks, with its folder gone so that its file cannot be
# written: the box that would say so cannot be shown, and the program still ends with 0,
# saying it on its standard error. The setting's display is gone afterwards.
display_lost() {
    local n=$1
    local folder=$dir/lost
    mkdir -p "$folder"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$dir/terrix$n/terrix$n.ini" "$folder/"
    local from
    from=$(lines "$watch")
    start_program "$n" "$folder" "$dir/lost.log" "$dir/lost-hook.log"
    local pid=$program_pid
    terrix_await "$watch" "$from" ' map BlankWnd ' 3 >/dev/null || fail "($name) Terrix$n did not blank"
    rm -rf "$folder"
    kill ${xephyr_pid:+"$xephyr_pid"} "$xvfb_pid"
    finish "$pid" 3 "the display lost"
    [ "$(tr '\n' ' ' <"$dir/lost-hook.log")" = "INSTALLHOOK REMOVEHOOK " ] ||
        fail "($name) the hook's calls after the display was lost: $(cat "$dir/lost-hook.log")"
    grep -q "could not be saved" "$dir/lost.log" ||
        fail "($name) Terrix$n did not say that it could not save its file: $(cat "$dir/lost.log")"
    echo "$name: Terrix$n: the display lost while it blanks, its file not to be written: passed"
}

# ---------------------------------------------------------------------------------------------

status=0
if [ -n "$pictures" ]; then
    size=800x450
    setting plain 1 "" 1 2 3 4 &
    runs=("plain $!")
    wait $! || status=$?
    runs=()
    [ "$status" -eq 0 ] || fail "see above"
    exit 0
fi

# The settings run side by side, each on its own servers; their reports come in order.
# TERRIX_SETTINGS names some of them (plain twin plain-openbox twin-openbox) to run only those;
# TERRIX_KEEP keeps the test's folder.
for run in "plain 1 - 640x240 1 2 3 4" "twin 2 - 320x240 1 4" "plain-openbox 1 openbox 640x240 1 4" \
    "twin-openbox 2 openbox 320x240 1 4"; do
    read -r name monitors manager size list <<<"$run"
    [[ " ${TERRIX_SETTINGS:-$name} " == *" $name "* ]] || continue
    [ "$manager" = - ] && manager=
    # shellcheck disable=SC2086
    setting "$name" "$monitors" "$manager" $list >"$work/$name.out" 2>&1 &
    runs+=("$name $!")
done
[ ${#runs[@]} -gt 0 ] || fail "no setting named in TERRIX_SETTINGS=$TERRIX_SETTINGS"
for run in "${runs[@]}"; do
    read -r name pid <<<"$run"
    rc=0
    wait "$pid" || rc=$?
    cat "$work/$name.out"
    [ "$rc" -eq 0 ] || status=1
done
runs=()
[ "$status" -eq 0 ] || fail "see above"
echo "programs desktop test: passed"
