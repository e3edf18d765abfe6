# Shared by the project's scripts: the Debian packages, the build, and the steps of the desktop
# tests.
# Sourced, not run.

TERRIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian 12 packages in sets: what building needs (TERRIX_BUILD_PACKAGES), what running
# and packaging need besides, and what the tests need on top (TERRIX_PACKAGES, all of them).
# terrix_require_packages asks for one set or all.

# What scripts/run.sh needs besides the build's to run Terrix1: xdpyinfo, whether the user's
# display answers.
TERRIX_RUN_PACKAGES=(x11-utils)
# What scripts/run.sh needs besides where no display answers: a virtual X server, the clicks
# on the icon's menu, the screenshots.
TERRIX_VIRTUAL_DISPLAY_PACKAGES=(xvfb xdotool imagemagick)
# What scripts/package.sh needs besides the build's: dpkg-buildpackage (which checks that
# build-essential is there) with debhelper, and the package's checker.
TERRIX_PACKAGE_PACKAGES=(dpkg-dev build-essential debhelper lintian)

# What building the programs needs on Debian 12 (scripts/install.sh asks for no more), and
# the dialog font they draw with.
TERRIX_BUILD_PACKAGES=(cmake ninja-build g++ libcli11-dev
    libpng-dev libsdl2-ttf-dev fonts-dejavu-core fonts-dejavu-extra
    libsdl2-dev libx11-dev
    # Input anywhere on the display for the idle hook: RECORD, XInput2, the screen saver.
    libxtst-dev libxi-dev libxss-dev
    # The monitors of a display, for the row of icons.
    libxinerama-dev
    # The refresh rate of the display that a hack draws on.
    libxrandr-dev
    # What the X server holds for a program, read by the soak's probe (tools/x-probe).
    libxres-dev
    # The manual pages, made from the programs' --help.
    help2man
    # The dialog font on the desktop, wherever the system keeps its fonts.
    libfontconfig-dev
    # The screen saver's name on the session bus (sd-bus; the programs then need libsystemd0).
    libsystemd-dev)

# What building and testing need on Debian 12: every set above, the tests' and the
# benchmarks' libraries, and the tools of the tests below.
TERRIX_PACKAGES=("${TERRIX_BUILD_PACKAGES[@]}" "${TERRIX_RUN_PACKAGES[@]}"
    "${TERRIX_VIRTUAL_DISPLAY_PACKAGES[@]}" "${TERRIX_PACKAGE_PACKAGES[@]}"
    clang-format libgtest-dev libgmock-dev libbenchmark-dev
    # The install and the Debian package: the manual pages read back (menu entries:
    # desktop-file-utils, below), and the package's own tests run on the installed package
    # by autopkgtest, with what they need (the pictures' pixels in Python, xvfb-run's xauth).
    man-db autopkgtest python3 xauth
    # The desktop test: a virtual X server, synthetic input and screenshots (above), and more
    # of the X tools.
    x11-apps
    # The programs' icons drawn from their pictures (scripts/icons.sh).
    librsvg2-bin
    # The desktop entries that `terrix autostart` writes and the install's menu entries,
    # checked by the desktop's validator.
    desktop-file-utils
    # The window roles test: a window manager, X resources, the clipboard from outside.
    openbox x11-xserver-utils xclip
    # The inhibition test: another program holding the screen awake as desktop tools do.
    xdg-utils
    # The session bus tests: a real bus daemon of their own (dbus-run-session) and gdbus as
    # a player calling the screen saver's name.
    dbus dbus-bin libglib2.0-bin
    # The locker test: a screen locker beside the programs, as the README pairs them.
    i3lock
    # The programs' desktop test: two monitors side by side, in a nested X server.
    xserver-xephyr
    # The hacks' desktop test: the screen-saver framework whose hacks they are, as a peer,
    # and the check of their descriptions for its settings program.
    xscreensaver libxml2-utils
    # The peak memory of a render (scripts/render-memory.sh).
    time
    # The fuzz targets: clang with libFuzzer and its sanitizers.
    clang libclang-rt-dev)

# terrix_require_packages [build [PACKAGES...]]: installs the missing packages when root;
# otherwise names the command to run. Without arguments, TERRIX_PACKAGES; with `build`, only
# those that building needs, and the PACKAGES named after it (one of the sets above, say).
terrix_require_packages() {
    local missing=() pkg wanted=("${TERRIX_PACKAGES[@]}")
    if [ "${1:-}" = build ]; then
        shift
        wanted=("${TERRIX_BUILD_PACKAGES[@]}" "$@")
    fi
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Terrix needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..."
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# terrix_build DIR [cmake options...]: configures once, then builds everything.
terrix_build() {
    local dir=$1
    shift
    cmake -S "$TERRIX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

# The options of the optimised build, without the tests and the benchmarks (scripts/test.sh
# builds them once more with warnings as errors, so that this build stays quiet).
TERRIX_RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTERRIX_BUILD_TESTS=OFF
    -DTERRIX_BUILD_BENCHMARKS=OFF)

# terrix_build_release: the optimised build of the tool and the pattern files; sets
# TERRIX_TOOL (the terrix binary) and TERRIX_DATA (the folder of profcoll.dat and stracoll.dat).
terrix_build_release() {
    terrix_build "$TERRIX_ROOT/build-release" "${TERRIX_RELEASE_OPTIONS[@]}"
    TERRIX_TOOL="$TERRIX_ROOT/build-release/tools/terrix/terrix"
    TERRIX_DATA="$TERRIX_ROOT/build-release/data"
}

# terrix_install_for_another_user BUILD PREFIX: installs the build in the folder BUILD under
# PREFIX (made here), its folders 0755 and its files 0644 or 0755, for a second user of a test
# to run. The build itself may lie where that user cannot enter (a clone in a private home
# folder), and its programs find IDLEHOOK in the build; the installed ones find it beside them.
# Also copies the sanitizers' suppressions there, as $PREFIX/share/terrix/lsan-desktop.supp.
# PREFIX's parent folders must let the user in.
terrix_install_for_another_user() {
    local build=$1 prefix=$2
    [ -f "$build/cmake_install.cmake" ] || {
        echo "no build in $build to install for another user" >&2
        return 1
    }
    (
        umask 022
        mkdir -p "$prefix"
        cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 &&
            cp "$TERRIX_ROOT/scripts/lsan-desktop.supp" "$prefix/share/terrix/"
    ) || {
        cat "$prefix.log" >&2
        return 1
    }
    chmod -R u=rwX,go=rX "$prefix"
}

# terrix_start_server FIRST LOG COMMAND ARGS...: starts the X server COMMAND on the first
# display number from FIRST that has no lock, waits until it answers, and exports DISPLAY; its
# process id is in server_pid. Another test may take the same number between the check and the
# start, so a server that dies at once means: try the next. Returns 1, with the server's log on
# stderr, when none would start.
terrix_start_server() {
    local n=$1 log=$2 tries waited
    shift 2
    server_pid=
    for ((tries = 0; tries < 20; tries++, n++)); do
        # A live server's number is taken; the lock that a killed one left, a new one takes over.
        if [ -e "/tmp/.X$n-lock" ] && kill -0 "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" 2>/dev/null; then
            continue
        fi
        # No reset when the last client leaves: what a test sets on the root (the density) stays.
        "$@" ":$n" -nolisten tcp -noreset >"$log" 2>&1 &
        server_pid=$!
        for ((waited = 0; waited < 100; waited++)); do
            if ! kill -0 "$server_pid" 2>/dev/null; then
                break
            fi
            # The server that answers must be ours: the lock names the one that won.
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                if [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$server_pid" ]; then
                    export DISPLAY=":$n"
                    return 0
                fi
                break
            fi
            sleep 0.1
        done
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=
    done
    cat "$log" >&2 || true
    return 1
}

# terrix_start_xvfb FIRST LOG [WxH]: an Xvfb of one screen (1280x720 unless given), as
# terrix_start_server starts it; its process id is in xvfb_pid.
terrix_start_xvfb() {
    local status=0
    terrix_start_server "$1" "$2" Xvfb -screen 0 "${3:-1280x720}x24" || status=$?
    xvfb_pid=$server_pid
    return "$status"
}

# terrix_start_xephyr FIRST LOG WxH: two monitors of WxH side by side, one Xinerama screen,
# in a Xephyr nested in the X server of DISPLAY (which must be at least twice as wide); as
# terrix_start_server starts it, with DISPLAY naming it afterwards. Its process id is in
# xephyr_pid. (Xvfb's own +xinerama puts every screen at 0,0.)
terrix_start_xephyr() {
    local size=$3 width status=0
    width=${size%x*}
    terrix_start_server "$1" "$2" Xephyr -screen "$size+0+0" -screen "$size+$width+0" +xinerama ||
        status=$?
    xephyr_pid=$server_pid
    return "$status"
}

# terrix_start_openbox LOG: openbox on DISPLAY, its output in LOG, its process id in
# openbox_pid; waits until it has taken the display (at most 5 s), false when it did not.
terrix_start_openbox() {
    openbox >"$1" 2>&1 &
    openbox_pid=$!
    local i
    for ((i = 0; i < 50; i++)); do
        [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && return 0
        sleep 0.1
    done
    return 1
}

# terrix_wait_exit PID SECONDS: waits for a background process of this shell to end; 0 with
# its exit code in terrix_exit_code, 1 when it still runs after SECONDS.
terrix_wait_exit() {
    local pid=$1 i
    for ((i = 0; i < $2 * 20; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            terrix_exit_code=0
            wait "$pid" || terrix_exit_code=$?
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# terrix_await_line FILE FROM REGEX SECONDS: the number of the first line after the first FROM
# lines of FILE that matches REGEX, waiting up to SECONDS for it; 1 when none comes.
terrix_await_line() {
    local i found
    for ((i = 0; i < $4 * 20; i++)); do
        found=$(tail -n +"$(($2 + 1))" "$1" 2>/dev/null | grep -n -E -m1 -- "$3") || true
        if [ -n "$found" ]; then
            echo $(($2 + ${found%%:*}))
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# terrix_await FILE FROM REGEX SECONDS: as terrix_await_line, but prints the line itself.
terrix_await() {
    local line
    line=$(terrix_await_line "$@") || return 1
    sed -n "${line}p" "$1"
}

# terrix_blank_maps WATCH_LOG: how many times an x-witness watch has seen the blank window shown.
terrix_blank_maps() {
    grep -c ' map BlankWnd ' "$1" || true
}

# terrix_await_blank WATCH_LOG COUNT SECONDS: the stamp of the COUNT-th showing of the blank
# window, waiting up to SECONDS for it.
terrix_await_blank() {
    local i
    for ((i = 0; i < $3 * 20; i++)); do
        if [ "$(terrix_blank_maps "$1")" -ge "$2" ]; then
            grep ' map BlankWnd ' "$1" | sed -n "${2}p" | awk '{print $1}'
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# terrix_visible_window CLASS SECONDS: the id of a shown window of that class, waiting up to
# SECONDS for it.
terrix_visible_window() {
    local i id
    for ((i = 0; i < $2 * 10; i++)); do
        id=$(xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}

# terrix_window_gone CLASS SECONDS: whether no window of that class is shown, waiting up to
# SECONDS.
terrix_window_gone() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        [ -z "$(xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}

# terrix_end_processes PID...: ends background processes of this shell, the last given first
# (a program before its server), each given 5 s before it is killed.
terrix_end_processes() {
    local pids=("$@") p
    for ((p = ${#pids[@]} - 1; p >= 0; p--)); do
        kill "${pids[p]}" 2>/dev/null || continue
        terrix_wait_exit "${pids[p]}" 5 || kill -KILL "${pids[p]}" 2>/dev/null || true
    done
}

# terrix_arguments NAME... -- ARG...: sets each variable NAME to the ARG in its place, or where
# none is given to its default in the build in build/: programs (the programs' folder),
# terrix (the tool), witness (the programs' X test client), hook_witness (the hook's witness
# library), data (the folder of the pattern files).
terrix_arguments() {
    local names=() name value build=$TERRIX_ROOT/build
    while [ "$1" != -- ]; do
        names+=("$1")
        shift
    done
    shift
    for name in "${names[@]}"; do
        case $name in
            programs) value=$build/programs ;;
            terrix) value=$build/tools/terrix/terrix ;;
            witness) value=$build/programs/x-witness ;;
            hook_witness) value=$build/programs/libhook-witness.so ;;
            data) value=$build/data ;;
            *) echo "terrix_arguments: no default for $name" >&2 && return 1 ;;
        esac
        printf -v "$name" '%s' "${1:-$value}"
        [ $# -eq 0 ] || shift
    done
}

# terrix_missing_build PROGRAMS DATA [FILE...]: says what is missing of a build that a desktop
# script runs, the four programs in PROGRAMS (terrix1/terrix1 …), the pattern files in DATA
# and the FILEs, as terrix_missing_files says it; false when nothing is.
terrix_missing_build() {
    local programs=$1 data=$2
    shift 2
    terrix_missing_files "$data" "$programs/terrix1/terrix1" "$programs/terrix2/terrix2" \
        "$programs/terrix3/terrix3" "$programs/terrix4/terrix4" "$@"
}

# terrix_missing_files DATA FILE...: says what is missing of a build that a desktop script
# runs: each FILE (a program, or a library ending in .so that is preloaded) and the pattern
# files in DATA; false when nothing is.
terrix_missing_files() {
    local data=$1 file
    shift
    for file in "$@"; do
        if [[ $file == *.so ]]; then
            [ -f "$file" ] || { echo "no $file (build first)" && return 0; }
        else
            [ -x "$file" ] || { echo "no $file (build first)" && return 0; }
        fi
    done
    [ -f "$data/profcoll.dat" ] && [ -f "$data/stracoll.dat" ] || { echo "no pattern files in $data" && return 0; }
    return 1
}

# terrix_show_logs DIR LINES [FILE...]: each FILE (DIR/*.log unless given) that is not empty,
# on stderr under its name in DIR: its last LINES lines, or all of it when LINES is 0.
terrix_show_logs() {
    local dir=$1 lines=$2 log
    shift 2
    [ $# -gt 0 ] || set -- "$dir"/*.log
    for log in "$@"; do
        [ -s "$log" ] || continue
        echo "--- ${log#"$dir/"}:" >&2
        if [ "$lines" -eq 0 ]; then
            cat "$log" >&2
        else
            tail -n "$lines" "$log" >&2
        fi
    done
}

# terrix_work [CLEANUP]: the folder of a desktop test in work, an empty pids, and the traps:
# at the end CLEANUP runs (terrix_end_work unless given), and SIGTERM and SIGINT end the
# script with 143.
terrix_work() {
    work=$(mktemp -d)
    pids=()
    trap "${1:-terrix_end_work}" EXIT
    trap 'exit 143' TERM INT
}

# terrix_end_work: ends the processes in pids, the last first, removes the hook's segment that
# TERRIX_IDLEHOOK_SEGMENT names and the folder work (kept when TERRIX_KEEP is set).
terrix_end_work() {
    terrix_end_processes "${pids[@]}"
    [ -z "${TERRIX_IDLEHOOK_SEGMENT:-}" ] || rm -f "/dev/shm$TERRIX_IDLEHOOK_SEGMENT"
    [ -n "${TERRIX_KEEP:-}" ] || rm -rf "$work"
}

# terrix_apart DIR NAME: the programs' files and locks, and the hook's segment, apart from any
# real session: HOME and XDG_CONFIG_HOME in DIR, XDG_RUNTIME_DIR made there, and the segment
# TERRIX_IDLEHOOK_SEGMENT named after NAME and this shell, its file in segment. No session
# bus: the programs would take the real session's screen saver name.
terrix_apart() {
    unset DBUS_SESSION_BUS_ADDRESS
    export XDG_RUNTIME_DIR="$1/runtime" XDG_CONFIG_HOME="$1/config" HOME="$1"
    mkdir -p "$1"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    export TERRIX_IDLEHOOK_SEGMENT="/terrix-$2-$$"
    segment=/dev/shm$TERRIX_IDLEHOOK_SEGMENT
}

# terrix_end_all: ends the processes in pids, the last first, and empties pids.
terrix_end_all() {
    terrix_end_processes "${pids[@]}"
    pids=()
}

# terrix_pattern_folder DIR DATA: makes the folder DIR with the pattern files of DATA in it.
terrix_pattern_folder() {
    mkdir -p "$1"
    cp "$2/profcoll.dat" "$2/stracoll.dat" "$1/"
}

# terrix_start_program PROGRAM FOLDER LOG [VAR=VALUE...]: runs PROGRAM in FOLDER in the
# background with the variables given, its output added to LOG; the sanitizers let it run
# with a library preloaded (LD_PRELOAD, a test's witness). Its process id is in program_pid
# and added to pids.
terrix_start_program() {
    local program=$1 folder=$2 log=$3
    shift 3
    (cd "$folder" && exec env "$@" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        "$program") >>"$log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# terrix_start_watch WITNESS LOG: the x-witness WITNESS recording in LOG what DISPLAY shows and
# hides, its process id added to pids; waits until it watches (at most 5 s), false when it
# does not.
terrix_start_watch() {
    "$1" watch >"$2" 2>&1 &
    pids+=($!)
    terrix_await "$2" 0 watching 5 >/dev/null
}

# terrix_ended_with_0 PID SECONDS: waits for a background process of this shell to end with 0;
# false when it does not, with the reason in terrix_why ("did not end within SECONDS s",
# "ended with CODE").
terrix_ended_with_0() {
    if ! terrix_wait_exit "$1" "$2"; then
        terrix_why="did not end within $2 s"
        return 1
    fi
    [ "$terrix_exit_code" -eq 0 ] && return 0
    terrix_why="ended with $terrix_exit_code"
    return 1
}

# terrix_ended_cleanly DIR N: says what is wrong with the end of program N that ran in DIR with
# the hook's witness (its calls in DIR/hook.log), its file DIR/terrixN.ini dated before 2002
# when it started: a core dump left, hook calls other than one install and one removal, the
# file not written. False when something is.
terrix_ended_cleanly() {
    local dir=$1 ini=$1/terrix$2.ini
    if [ -n "$(find "$dir" -maxdepth 1 -name 'core*' -print -quit)" ]; then
        echo "Terrix$2 left a core dump"
    elif [ "$(tr '\n' ' ' <"$dir/hook.log")" != "INSTALLHOOK REMOVEHOOK " ]; then
        echo "the hook's calls: $(cat "$dir/hook.log")"
    elif [ "$(find "$ini" -newermt '2002-01-01')" != "$ini" ]; then
        echo "Terrix$2 did not write its file"
    else
        return 0
    fi
    return 1
}

# terrix_soon SECONDS COMMAND...: whether the command succeeds within SECONDS, tried every
# tenth of a second.
terrix_soon() {
    local i tries=$(($1 * 10))
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# terrix_grabs_are WITNESS STATE: whether the x-witness WITNESS finds the keyboard and the
# pointer STATE (held or free).
terrix_grabs_are() {
    [ "$("$1" grabs)" = "keyboard $2 pointer $2" ]
}

# terrix_geometry ID: "WIDTH HEIGHT X Y" of the window on the screen.
terrix_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h, x, y}'
}

# terrix_open_menu ICON WATCH: clicks the middle of the icon until the watch's record WATCH
# shows a menu mapped (up to 4 clicks, a second apart: a click while a dialog is still closing
# finds the icon disabled, as the user's would); prints the menu's map line, false when none
# showed.
terrix_open_menu() {
    local from tries w h x y
    from=$(wc -l <"$2")
    read -r w h x y < <(terrix_geometry "$1")
    for ((tries = 0; tries < 4; tries++)); do
        xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
        terrix_await "$2" "$from" ' map #MenuPopup ' 1 && return 0
    done
    return 1
}

# terrix_new_case NAME N DELAY DATA: case_dir, the folder work/NAME of a case for program N:
# the pattern files of DATA, the file work/terrixN.ini with a delay of DELAY minutes in place
# of its 5, dated long ago so that one written later is told from it, and an empty hook.log
# for the hook's witness.
terrix_new_case() {
    case_dir=$work/$1
    terrix_pattern_folder "$case_dir" "$4"
    sed "1s/^5\r\$/$3\r/" "$work/terrix$2.ini" >"$case_dir/terrix$2.ini"
    touch -d '2001-01-01' "$case_dir/terrix$2.ini"
    : >"$case_dir/hook.log"
}

# terrix_case_display FIRST WITNESS: a fresh Xvfb of 640x360 (on a display number from FIRST)
# and the x-witness WITNESS's watch of it, their output in case_dir, the watch's file named in
# watch; their process ids added to pids. False when either did not start.
terrix_case_display() {
    terrix_start_xvfb "$1" "$case_dir/xvfb.log" 640x360 || return 1
    pids+=("$xvfb_pid")
    watch=$case_dir/watch.log
    terrix_start_watch "$2" "$watch"
}

# terrix_start_case_program PROGRAMS N HOOK: runs program N of the programs' folder PROGRAMS
# in case_dir with the hook's witness HOOK (its calls in case_dir/hook.log), its output added
# to case_dir/terrixN.log; its process id in program_pid and added to pids.
terrix_start_case_program() {
    terrix_start_program "$1/terrix$2/terrix$2" "$case_dir" "$case_dir/terrix$2.log" \
        LD_PRELOAD="$3" TERRIX_HOOK_LOG="$case_dir/hook.log"
}

# terrix_first_files PROGRAMS HOOK WITNESS FIRST DATA: each program's configuration file as it
# writes it, from a first start ended with SIGTERM in the case work/first (its display from
# the number FIRST, as terrix_case_display starts it, the program under the hook's witness
# HOOK), copied to work/terrixN.ini; each holds the delay of 5 on its first line. False, having
# said why on stderr, when a program shows no icon, does not end with 0 or writes no such file.
terrix_first_files() {
    local programs=$1 hook=$2 witness=$3 first=$4 data=$5 n
    case_dir=$work/first
    terrix_pattern_folder "$case_dir" "$data"
    terrix_case_display "$first" "$witness" || { echo "could not start Xvfb and its watch" >&2 && return 1; }
    for n in 1 2 3 4; do
        terrix_start_case_program "$programs" "$n" "$hook"
        terrix_visible_window "Terrix$n" 5 >/dev/null || { echo "Terrix$n shows no icon" >&2 && return 1; }
        kill -TERM "$program_pid"
        terrix_ended_with_0 "$program_pid" 3 || { echo "Terrix$n $terrix_why on SIGTERM" >&2 && return 1; }
        [ "$(head -n 1 "$case_dir/terrix$n.ini")" = $'5\r' ] ||
            { echo "Terrix$n's file has no delay of 5 on its first line" >&2 && return 1; }
        cp "$case_dir/terrix$n.ini" "$work/"
    done
    terrix_end_all
}

# terrix_case_test NAME CLEANUP PROGRAMS DATA FILE...: the start of a desktop test whose cases
# run in folders of their own: the packages, and the build as terrix_missing_build checks it
# (false, having said what is missing on stderr, when it is not whole); core dumps allowed (a
# crash leaves its core in the case's folder, where the test looks for it); then the work
# folder (terrix_work with CLEANUP) and a session apart named after NAME (terrix_apart).
terrix_case_test() {
    local name=$1 cleanup=$2 missing
    shift 2
    terrix_require_packages
    if missing=$(terrix_missing_build "$@"); then
        echo "$missing" >&2
        return 1
    fi
    ulimit -c unlimited 2>/dev/null || ulimit -c "$(ulimit -H -c)"
    terrix_work "$cleanup"
    terrix_apart "$work" "$name"
}
