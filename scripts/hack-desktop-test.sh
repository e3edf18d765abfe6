#!/usr/bin/env bash
# The programs as a screen-saver framework's hacks, on a virtual X server of their own
# (320x200), compared pixel for pixel with `terrix render` of the same configuration file:
#
# - into a window of the test's own, given by id: once a scan is drawn the window shows the
#   pattern at its size; resized, it shows the next scan at the new size; SIGTERM ends it at
#   once, by the signal, as the framework expects of its hacks; the program's files are only
#   read;
# - into that window made larger by another client than any screen (23200x23200): it says so
#   once, draws the pattern in the window's top-left 8192x8192 and keeps the rest black, in
#   bounded memory (at most 1 GB), and at a usual size again it draws the pattern at that size;
# - into a window that is destroyed under it: it ends quietly with 0;
# - with --root and XSCREENSAVER_WINDOW, as the framework starts it: into that window; with
#   --root alone: into the root window, its files found in $XDG_CONFIG_HOME/terrix;
# - with an entry its pattern list does not hold (--entry 99): one line, exit code 2;
# - under the framework's own daemon (the Debian package xscreensaver, run as nobody when the
#   test runs as root, which it refuses): activated, it runs the hack of its programs: line in a window of its
#   own over the screen, which then shows the pattern, the line's entry without shadowing
#   (`terrix render` of that sample's numbers); deactivated, the hack is gone;
# - the four descriptions for the framework's settings program, checked by xmllint; and, as
#   root, that program itself (in a mount namespace whose descriptions folder holds ours, with
#   the daemon on a display of its own): its dialog of Terrix1's settings takes an entry and
#   shadowing off from the keyboard, its preview runs the hack with those options and shows
#   that entry unshaded, and Save writes them into the programs: line.
#
# "At once" is bounded generously (1 s; 5 s for the daemon, which stops its hacks through a
# process of its own), and a picture is waited for up to 15 s: bounds that catch a hack that
# hangs or never draws, not timings.
#
#   scripts/hack-desktop-test.sh [PROGRAMS TERRIX X-PROBE DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool,
# X-PROBE the probe of tools/x-probe and DATA the folder of the pattern files; all default to
# the build in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

programs=${1:-$TERRIX_ROOT/build/programs}
terrix=${2:-$TERRIX_ROOT/build/tools/terrix/terrix}
probe=${3:-$TERRIX_ROOT/build/tools/x-probe/x-probe}
data=${4:-$TERRIX_ROOT/build/data}

fail() {
    echo "hack desktop test: FAILED: $*" >&2
    for log in "${work:-/nonexistent}"/*.log; do
        if [ -s "$log" ]; then
            echo "--- ${log#"$work/"}:" >&2
            tail -n 20 "$log" >&2
        fi
    done
    exit 1
}

terrix_require_packages
for file in "$programs"/terrix1/terrix1 "$programs"/terrix4/terrix4 "$terrix" "$probe"; do
    [ -x "$file" ] || fail "no $file (build first)"
done
[ -f "$data/profcoll.dat" ] && [ -f "$data/stracoll.dat" ] || fail "no pattern files in $data"
command -v xscreensaver >/dev/null || fail "no xscreensaver (the framework's daemon)"
command -v xmllint >/dev/null || fail "no xmllint (libxml2-utils)"

work=$(mktemp -d)
# Readable by the daemon's user, which runs the hack.
chmod 755 "$work"
pids=()
cleanup() {
    local pid
    exec 7>&- 8>&- 2>/dev/null || true
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${TERRIX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

terrix_start_xvfb 400 "$work/xvfb.log" 320x200 || fail "could not start Xvfb"
pids+=("$xvfb_pid")
# Our programs' own folders, apart from any real session's.
export XDG_CONFIG_HOME=$work/xdg XDG_RUNTIME_DIR=$work/runtime HOME=$work
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# The configuration files: each program's first start as it writes it at its end.
configs=$work/configs
mkdir -p "$configs"
cp "$data/profcoll.dat" "$data/stracoll.dat" "$configs/"
echo "at 0.5" >"$work/script"
for n in 1 4; do
    env -u DISPLAY "$terrix" session --program "$n" --script "$work/script" --dir "$configs" \
        >/dev/null 2>"$work/session.log" || fail "terrix session --program $n failed"
done
# Terrix4 unshaded, so that the two programs show both ways of drawing.
sed -i '2s/^1/0/' "$configs/terrix4.ini"
grep -q . "$configs/terrix1.ini" || fail "no terrix1.ini"

# picture WINDOW FILE: what a window (or "root") shows, as PNG.
picture() {
    if [ "$1" = root ]; then
        xwd -root -silent | convert xwd:- "$2"
    else
        xwd -id "$1" -silent | convert xwd:- "$2"
    fi
}

# The third of Terrix1's samples (P20P20S09), unshaded, as `terrix render` takes it: the pattern
# of `--entry 3 --no-shadowing` over the first start's file, whose current pattern is the first.
entry3=(--x-profile 20 --y-profile 20 --strata 9 --data "$data")
if ! "$terrix" render --program 1 "${entry3[@]}" --size 64x40 --output "$work/entry3.png" ||
    ! "$terrix" render --program 1 --config "$configs/terrix1.ini" --size 64x40 \
        --output "$work/current.png"; then
    fail "terrix render failed"
fi
[ "$(compare -metric AE "$work/entry3.png" "$work/current.png" null: 2>&1)" != 0 ] ||
    fail "entry 3 looks like the current pattern: the test would show nothing"

# The descriptions for the framework's settings program: well-formed XML.
mkdir "$work/config"
for n in 1 2 3 4; do
    "$terrix" desktop-file --program "$n" --kind hack >"$work/config/terrix$n.xml" ||
        fail "terrix desktop-file --program $n --kind hack failed"
    xmllint --noout "$work/config/terrix$n.xml" 2>"$work/xmllint.log" ||
        fail "terrix$n.xml is not well-formed: $(cat "$work/xmllint.log")"
done
echo "hack desktop test: the four descriptions are well-formed XML"

# wait_for_picture WINDOW PROGRAM WxH WHAT [PATTERN...]: waits until the window shows what
# `terrix render` draws at that size of the program's configuration, or of the pattern that
# its options PATTERN give.
wait_for_picture() {
    local window=$1 n=$2 size=$3 what=$4 i differ=
    shift 4
    local pattern=(--config "$configs/terrix$n.ini")
    [ $# -eq 0 ] || pattern=("$@")
    "$terrix" render --program "$n" "${pattern[@]}" --size "$size" \
        --output "$work/expected.png" || fail "terrix render failed"
    for ((i = 0; i < 150; i++)); do
        if picture "$window" "$work/shown.png" 2>/dev/null &&
            differ=$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1) &&
            [ "$differ" = 0 ]; then
            echo "hack desktop test: $what: the pattern at $size, pixel for pixel"
            return 0
        fi
        sleep 0.1
    done
    cp "$work/shown.png" "$work/last-shown.png" 2>/dev/null || true
    fail "$what: the window never showed the pattern at $size (last: $differ pixels differ)"
}

# gone_within_a_second PID WHAT: the process ends within the bound; its exit code in
# terrix_exit_code.
gone_within_a_second() {
    terrix_wait_exit "$1" 1 || fail "$2: still running a second later"
}

# A window of the test's own, kept while descriptor 7 is open.
mkfifo "$work/window.in"
"$probe" window 240x150 <"$work/window.in" >"$work/window.id" 2>"$work/probe.log" &
pids+=("$!")
exec 7>"$work/window.in"
for ((i = 0; i < 100; i++)); do
    [ -s "$work/window.id" ] && break
    sleep 0.05
done
window=$(head -n 1 "$work/window.id")
[ -n "$window" ] || fail "x-probe made no window"

# --- Given by id, resized, stopped. The hack's files are those of the folder it starts in.
before=$(cd "$configs" && ls -l --time-style=+%s.%N && md5sum ./*)
(cd "$configs" && exec "$programs/terrix4/terrix4" --window-id "$window" 7>&- \
    2>"$work/by-id.log") &
hack=$!
pids+=("$hack")
wait_for_picture "$window" 4 240x150 "--window-id $window"
xdotool windowsize "$window" 160 100
wait_for_picture "$window" 4 160x100 "resized"
kill -TERM "$hack"
gone_within_a_second "$hack" "SIGTERM"
[ "$terrix_exit_code" = 143 ] ||
    fail "after SIGTERM the hack ended with $terrix_exit_code, not by the signal (143)"
echo "hack desktop test: SIGTERM: gone within the second, by the signal"
[ ! -s "$work/by-id.log" ] || fail "the hack wrote to stderr: $(cat "$work/by-id.log")"
[ "$(cd "$configs" && ls -l --time-style=+%s.%N && md5sum ./*)" = "$before" ] ||
    fail "the hack changed its folder"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "the hack made $XDG_CONFIG_HOME"

# --- An entry its list does not hold: one line, exit code 2, and no drawing.
(cd "$configs" && exec "$programs/terrix1/terrix1" --window-id "$window" --entry 99 7>&- \
    2>"$work/entry.log") && status=0 || status=$?
[ "$status" = 2 ] || fail "--entry 99 ended with $status, not 2"
[ "$(cat "$work/entry.log")" = "terrix1: --entry 99: the pattern list holds 7 entries" ] ||
    fail "--entry 99 said: $(cat "$work/entry.log")"
echo "hack desktop test: --entry 99: refused in one line with 2"

# --- Made larger than any screen by another client, then small again.
(cd "$configs" && exec "$programs/terrix1/terrix1" --hack --window-id "$window" 7>&- \
    2>"$work/huge.log") &
hack=$!
pids+=("$hack")
wait_for_picture "$window" 1 160x100 "before it grows"
xdotool windowsize "$window" 23200 23200
terrix_await "$work/huge.log" 0 "is 23200x23200, .* top-left 8192x8192, the rest is black" 15 \
    >/dev/null || fail "the hack said nothing of its window's size of 23200x23200"
# The window lies at 0,0: the root shows its top-left part, which the scan draws first.
wait_for_picture root 1 320x200 "grown to 23200x23200"
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$hack/status")
[ "$peak" -le 1048576 ] || fail "the hack took $peak kB for its window of 23200x23200"
echo "hack desktop test: grown to 23200x23200: at most $((peak / 1024)) MB"
# Its right edge on the screen: the last columns of the pattern, then black.
xdotool windowsize "$window" 8300 100
xdotool windowmove "$window" -8000 0
"$terrix" render --program 1 --config "$configs/terrix1.ini" --size 8192x100 \
    --output "$work/wide.png" || fail "terrix render failed"
convert "$work/wide.png" -crop 192x100+8000+0 +repage "$work/wide-end.png"
for ((i = 0; i < 150; i++)); do
    picture root "$work/shown.png"
    convert "$work/shown.png" -crop 192x100+0+0 +repage "$work/shown-end.png"
    if [ "$(compare -metric AE "$work/shown-end.png" "$work/wide-end.png" null: 2>&1)" = 0 ] &&
        [ "$(convert "$work/shown.png" -crop 108x100+192+0 -format '%k %[fx:maxima]' info:)" = "1 0" ]; then
        break
    fi
    sleep 0.1
done
((i < 150)) || fail "at 8300x100 the window's columns 8000 to 8299 were not the pattern, then black"
echo "hack desktop test: at 8300x100: the pattern to column 8191, black beyond it"
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 160 100
wait_for_picture "$window" 1 160x100 "small again"
kill -TERM "$hack"
gone_within_a_second "$hack" "SIGTERM"
[ "$(grep -c . "$work/huge.log")" = 1 ] || fail "the hack said more than once: $(cat "$work/huge.log")"

# --- The window destroyed under it: its maker ends, and the window goes with it.
(cd "$configs" && exec "$programs/terrix1/terrix1" --hack --window-id "$window" 7>&- \
    2>"$work/destroyed.log") &
hack=$!
pids+=("$hack")
sleep 0.5
kill -0 "$hack" 2>/dev/null || fail "the hack into $window ended by itself"
exec 7>&-
gone_within_a_second "$hack" "the window destroyed"
[ "$terrix_exit_code" = 0 ] || fail "with its window destroyed the hack ended with $terrix_exit_code"
[ ! -s "$work/destroyed.log" ] || fail "the hack said: $(cat "$work/destroyed.log")"
echo "hack desktop test: its window destroyed: it ended quietly with 0"

# --- As the framework starts it: --root, and XSCREENSAVER_WINDOW naming the window.
mkfifo "$work/window2.in"
"$probe" window 120x80 <"$work/window2.in" >"$work/window2.id" 2>>"$work/probe.log" &
pids+=("$!")
exec 8>"$work/window2.in"
for ((i = 0; i < 100; i++)); do
    [ -s "$work/window2.id" ] && break
    sleep 0.05
done
window=$(head -n 1 "$work/window2.id")
[ -n "$window" ] || fail "x-probe made no second window"
(cd "$configs" && XSCREENSAVER_WINDOW=$(printf '0x%X' "$window") \
    exec "$programs/terrix1/terrix1" --root 8>&- 2>"$work/env.log") &
hack=$!
pids+=("$hack")
wait_for_picture "$window" 1 120x80 "--root with XSCREENSAVER_WINDOW"
kill -TERM "$hack"
gone_within_a_second "$hack" "SIGTERM"
exec 8>&-

# --- --root alone, started elsewhere: the root window, with the user's folder's files.
mkdir -p "$XDG_CONFIG_HOME/terrix" "$work/elsewhere"
cp "$configs"/terrix1.ini "$configs"/*.dat "$XDG_CONFIG_HOME/terrix/"
(cd "$work/elsewhere" && exec "$programs/terrix1/terrix1" --root 2>"$work/root.log") &
hack=$!
pids+=("$hack")
wait_for_picture root 1 320x200 "--root"
kill -TERM "$hack"
gone_within_a_second "$hack" "SIGTERM"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the hack wrote into the folder it started in"

# --- The framework's daemon, as nobody when this is root (which it refuses), else as this
# user: its programs: line names our hack.
daemon_home=$work/daemon
mkdir -p "$daemon_home/.config/terrix" "$daemon_home/bin"
cp "$configs"/terrix1.ini "$configs"/*.dat "$daemon_home/.config/terrix/"
as_user=(env -i -C "$daemon_home" HOME="$daemon_home" DISPLAY="$DISPLAY"
    PATH="$daemon_home/bin:/usr/bin:/bin")
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    group=$(id -gn "$user")
    as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups -- "${as_user[@]}")
    # The hack that the daemon's user runs, installed where that user may read it: the build
    # may lie in a folder that only its owner can enter.
    terrix_install_for_another_user "$(cd "$programs/.." && pwd)" "$work/installed" ||
        fail "could not install the build for the daemon's user"
    ln -s "$work/installed/bin/terrix1" "$daemon_home/bin/terrix1"
else
    user=$(id -un)
    group=$(id -gn)
    ln -s "$programs/terrix1/terrix1" "$daemon_home/bin/terrix1"
fi
cat >"$daemon_home/.xscreensaver" <<'EOF'
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
mode:		one
selected:	0
programs:	\
  "Terrix 1"  terrix1 --root --entry 3 --no-shadowing \n\

EOF
chown -R "$user:$group" "$daemon_home"
as_user() {
    "${as_user[@]}" "$@"
}
# setpriv and env each become the next program: the daemon has this process id.
"${as_user[@]}" xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
daemon=$!
pids+=("$daemon")
for ((i = 0; i < 100; i++)); do
    as_user xscreensaver-command -version >/dev/null 2>&1 && break
    sleep 0.1
done
as_user xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
# The daemon draws through a child of its own, which runs the hacks.
hack=
for ((i = 0; i < 100; i++)); do
    for child in $(pgrep -P "$daemon" || true); do
        hack=${hack:-$(pgrep -P "$child" -x terrix1 || true)}
    done
    [ -n "$hack" ] && break
    sleep 0.1
done
[ -n "$hack" ] || fail "the daemon started no hack"
framework_window=$(tr '\0' '\n' <"/proc/$hack/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ -n "$framework_window" ] || fail "the daemon's hack has no XSCREENSAVER_WINDOW"
[ "$(tr '\0' ' ' <"/proc/$hack/cmdline")" = "terrix1 --root --entry 3 --no-shadowing " ] ||
    fail "the daemon ran: $(tr '\0' ' ' <"/proc/$hack/cmdline")"
wait_for_picture "$framework_window" 1 320x200 "the daemon's window $framework_window, entry 3" \
    "${entry3[@]}"
as_user xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
# Not our child: it has ended once it is gone or a zombie (whose parent may be gone too).
running() {
    [ -r "/proc/$1/stat" ] && ! awk '{ exit $3 == "Z" ? 0 : 1 }' "/proc/$1/stat" 2>/dev/null
}
# The daemon stops the process that runs its hacks, which stops the hack: bounded by 5 s, as
# that process may be slow to come to it on a busy machine.
for ((i = 0; i < 100; i++)); do
    running "$hack" || break
    sleep 0.05
done
if running "$hack"; then
    ps -o pid,ppid,stat,wchan:20,cmd -u "$user" >&2 || true
    grep -E "SigBlk|SigIgn|SigCgt|State" "/proc/$hack/status" >&2 || true
    fail "the hack $hack still runs 5 s after deactivation"
fi
echo "hack desktop test: the framework's daemon ran it with its options and stopped it"
terrix_end_processes "$daemon"

# --- The framework's settings program, which reads the descriptions from its own folder
# alone: in a mount namespace of its own that folder is ours, holding the framework's
# descriptions and ours, so nothing of the system changes. Only root may make the namespace,
# and the program refuses to run as root: without root, there is nothing to do here.
if [ "$(id -u)" -ne 0 ]; then
    echo "hack desktop test: the settings program: skipped (making its folder ours needs root)"
    echo "hack desktop test: passed"
    exit 0
fi
cp /usr/share/xscreensaver/config/*.xml "$work/config/"
"$terrix" desktop-file --program 1 --kind hack >"$work/config/terrix1.xml"
chmod -R a+rX "$work/config"
cat >"$daemon_home/.xscreensaver" <<'EOF'
mode:		one
selected:	0
programs:	\
  "Terrix 1"  terrix1 --root \n\

EOF
chown "$user:$group" "$daemon_home/.xscreensaver"
# Room for its window and the dialog beside it, placed by a window manager.
terrix_start_server 410 "$work/xvfb-settings.log" Xvfb -screen 0 1600x1000x24 ||
    fail "could not start the settings program's Xvfb"
pids+=("$server_pid")
terrix_start_openbox "$work/openbox.log" || fail "openbox did not start"
pids+=("$openbox_pid")
as_user=("${as_user[@]/#DISPLAY=*/DISPLAY=$DISPLAY}")
# Its daemon on that display, as a user has it, which the program asks for at its start.
"${as_user[@]}" xscreensaver -no-splash >"$work/daemon-settings.log" 2>&1 &
pids+=("$!")
for ((i = 0; i < 100; i++)); do
    as_user xscreensaver-command -version >/dev/null 2>&1 && break
    sleep 0.1
done
# The namespace's shell becomes the program: it has this process id. Its arguments are the
# namespace's, not this shell's.
# shellcheck disable=SC2016
unshare --mount --propagation private -- sh -c \
    'mount --bind "$1" /usr/share/xscreensaver/config && shift && exec "$@"' sh \
    "$work/config" "${as_user[@]}" xscreensaver-settings >"$work/settings.log" 2>&1 &
settings=$!
pids+=("$settings")

# preview_with ARGUMENTS...: waits until the preview's hack runs with these arguments, then the
# preview's window, which the settings program adds; that window's id in preview_window.
preview_with() {
    local i child line command_line="^terrix1 $* --window-id (0x[0-9A-Fa-f]+) $"
    for ((i = 0; i < 150; i++)); do
        for child in $(pgrep -P "$settings" -x terrix1 || true); do
            line=$(tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null) || continue
            if [[ "$line" =~ $command_line ]]; then
                preview_window=${BASH_REMATCH[1]}
                return 0
            fi
        done
        sleep 0.1
    done
    ps -o pid,cmd --ppid "$settings" >&2 || true
    fail "the settings program's preview never ran terrix1 $* --window-id …"
}
# shown_windows TITLE COUNT: waits until COUNT windows of that title are shown; their ids.
shown_windows() {
    local i ids
    for ((i = 0; i < 150; i++)); do
        ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)
        if [ "$(grep -c . <<<"$ids")" = "$2" ]; then
            echo "$ids"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

title="XScreenSaver: Terrix 1 Settings"
preview_with --root
main=$(shown_windows "$title" 1) || fail "the settings program showed no window"
xdotool windowactivate --sync "$main"
# Its Settings button, by its key: the dialog of the description's settings.
xdotool key alt+s
dialog=$(shown_windows "$title" 2 | grep -v -x "$main") || fail "no settings dialog came up"
xdotool windowactivate --sync "$dialog"
# The entry's spin button has the focus, and the shadowing's choice follows it.
xdotool key ctrl+a type 3
xdotool key Tab
preview_with --root --entry 3
xdotool key space
sleep 0.5
xdotool key Down Down Return
preview_with --root --entry 3 --no-shadowing
# Clear of the preview, which a picture of its window must see whole.
xdotool windowmove --sync "$dialog" 0 200
# window_size WINDOW: "WxH".
window_size() {
    xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}
size=$(window_size "$preview_window")
wait_for_picture "$preview_window" 1 "$size" "the settings program's preview, entry 3" \
    "${entry3[@]}"
# Save, at the dialog's bottom right, writes the options into the programs: line.
size=$(window_size "$dialog")
xdotool mousemove --window "$dialog" $((${size%x*} - 56)) $((${size#*x} - 16)) click 1
for ((i = 0; i < 100; i++)); do
    grep -q 'terrix1 --root --entry 3 --no-shadowing[[:space:]]' "$daemon_home/.xscreensaver" &&
        break
    sleep 0.1
done
((i < 100)) || fail "the settings program saved: $(grep terrix1 "$daemon_home/.xscreensaver")"
echo "hack desktop test: the settings program offered the options, previewed and saved them"
echo "hack desktop test: passed"

