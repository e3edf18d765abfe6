# Shared by the project's scripts: the Debian packages and the build.
# Sourced, not run.

TERRIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building the programs needs on Debian 12 (scripts/install.sh asks for no more).
TERRIX_BUILD_PACKAGES=(cmake ninja-build g++ libbenchmark-dev libcli11-dev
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
    help2man)

# What building and testing need on Debian 12.
TERRIX_PACKAGES=("${TERRIX_BUILD_PACKAGES[@]}" clang-format libgtest-dev libgmock-dev
    # The install and the Debian package: the package's checker and its dependencies, and
    # the manual pages read back (menu entries: desktop-file-utils, below).
    lintian dpkg-dev man-db
    # The desktop test: a virtual X server, synthetic input and screenshots.
    xvfb xdotool x11-utils x11-apps imagemagick
    # The programs' icons drawn from their pictures (scripts/icons.sh).
    librsvg2-bin
    # The desktop entries that `terrix autostart` writes and the install's menu entries,
    # checked by the desktop's validator.
    desktop-file-utils
    # The window roles test: a window manager, X resources, the clipboard from outside.
    openbox x11-xserver-utils xclip
    # The inhibition test: another program holding the screen awake as desktop tools do.
    xdg-utils
    # The programs' desktop test: two monitors side by side, in a nested X server.
    xserver-xephyr
    # The hacks' desktop test: the screen-saver framework whose hacks they are, as a peer.
    xscreensaver
    # The peak memory of a render (scripts/render-memory.sh).
    time
    # The fuzz targets: clang with libFuzzer and its sanitizers.
    clang libclang-rt-dev)

# terrix_require_packages [build [PACKAGES...]]: installs the missing packages when root;
# otherwise names the command to run. With `build`, only those that building needs, and the
# PACKAGES named after it.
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

# The options of the optimised build (scripts/test.sh builds them once more with warnings as
# errors, so that this build stays quiet).
TERRIX_RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTERRIX_BUILD_TESTS=OFF)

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

# terrix_missing_build PROGRAMS DATA: says what is missing of a build that a desktop script
# runs, the four programs in PROGRAMS (terrix1/terrix1 …) and the pattern files in DATA; false
# when nothing is.
terrix_missing_build() {
    local n
    for n in 1 2 3 4; do
        [ -x "$1/terrix$n/terrix$n" ] || { echo "no $1/terrix$n/terrix$n (build first)" && return 0; }
    done
    [ -f "$2/profcoll.dat" ] && [ -f "$2/stracoll.dat" ] || { echo "no pattern files in $2" && return 0; }
    return 1
}
