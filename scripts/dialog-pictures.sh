#!/usr/bin/env bash
# Takes pictures of the programs' dialogs as the real programs show them on an X display. Each
# program runs on a virtual X server of its own with no window manager (the dialogs draw their
# own frames), in a folder with the pattern files and no configuration file, so that it shows
# its defaults; its dialogs are opened from its icon's menu with xdotool, each dialog window
# is captured with xwd once it has been drawn, and closed with Escape. A preview that keeps
# drawing (Terrix3's field grows scan after scan) never settles, so a capture of it would show
# whatever moment it fell on: that dialog's picture is the one `terrix dialog` draws of it on
# its virtual clock, the same at every run, once the capture agrees with it pixel for pixel
# outside what moved on the display.
#
#   scripts/dialog-pictures.sh [OUTPUT_DIR [PROGRAMS DATA]]
#
# OUTPUT_DIR defaults to docs/, PROGRAMS (terrix1/terrix1 …) and DATA (the pattern files) to
# the build in build/, which is built first; the terrix tool is the one of PROGRAMS' build. Writes into OUTPUT_DIR:
#   dialog-patterns-terrix1.png … dialog-patterns-terrix4.png   each program's PATTERNS dialog
#   dialog-options.png, dialog-about.png                         the two the programs share
#   dialogs.png                                                  all six side by side
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

output=${1:-$TERRIX_ROOT/docs}
if [ $# -ge 3 ]; then
    programs=$(cd "$2" && pwd)
    data=$(cd "$3" && pwd)
else
    terrix_require_packages
    terrix_build "$TERRIX_ROOT/build" >/dev/null
    programs=$TERRIX_ROOT/build/programs
    data=$TERRIX_ROOT/build/data
fi

fail() {
    echo "dialog pictures: FAILED: $*" >&2
    for log in "$work"/*.log; do
        if [ -s "$log" ]; then
            echo "--- ${log#"$work/"}:" >&2
            cat "$log" >&2
        fi
    done
    exit 1
}

work=$(mktemp -d)
pids=()
# Ends what was started, by process id, last first: the program while its display is there.
end_programs() {
    terrix_end_processes "${pids[@]}"
    pids=()
}
cleanup() {
    end_programs
    rm -f "/dev/shm/terrix-dialog-pictures-$$"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkdir -p "$output"

if missing=$(terrix_missing_build "$programs" "$data"); then
    fail "$missing"
fi
terrix=$programs/../tools/terrix/terrix
[ -x "$terrix" ] || fail "no $terrix (build first)"

# capture WINDOW FILE: the window's own picture, as the server holds it. xwd takes no grab,
# which would take the focus from the dialog and draw its caption as inactive.
capture() {
    xwd -id "$1" -silent | convert xwd:- -strip -define png:exclude-chunks=date,time "PNG24:$2"
}

# open_dialog ICON KEY: clicks the icon, chooses KEY in its menu and prints the dialog's id.
# A click while a dialog is still closing finds the icon disabled: it clicks again.
open_dialog() {
    local icon=$1 key=$2 tries
    eval "$(xdotool getwindowgeometry --shell "$icon" | sed 's/^/local /')"
    for ((tries = 0; tries < 4; tries++)); do
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
        if terrix_visible_window '#MenuPopup' 5 >/dev/null; then
            # The menu takes keys once it holds the keyboard.
            sleep 0.3
            xdotool key "$key"
            terrix_visible_window bordlg 5 && return 0
            return 1
        fi
    done
    return 1
}

# moved FIRST LAST: "X0,Y0 X1,Y1", the corners of the box around every pixel that differs
# between two pictures of the same size.
moved() {
    { compare "$1" "$2" -compose src -highlight-color white -lowlight-color black png:- 2>/dev/null ||
        true; } | convert png:- -format '%@' info: 2>/dev/null |
        sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\3 \4 \1 \2/' |
        awk 'NF == 4 { print $1 "," $2 " " $1 + $3 - 1 "," $2 + $4 - 1 }'
}

# picture N NAME KEY FILE: program N's dialog NAME, which KEY chooses, drawn and settled, into
# FILE.
picture() {
    local n=$1 name=$2 key=$3 file=$4 icon dialog
    icon=$(terrix_visible_window "Terrix$n" 5) || fail "Terrix$n shows no icon"
    dialog=$(open_dialog "$icon" "$key") || fail "Terrix$n's menu key $key opened no dialog"
    # Until two pictures a moment apart are the same: the dialog has been drawn and has the
    # focus. A preview that keeps drawing never settles in the 4.5 s given.
    local i state="still drawing after 4.5 s"
    sleep 0.5
    capture "$dialog" "$work/first.png"
    cp "$work/first.png" "$work/last.png"
    for ((i = 0; i < 10; i++)); do
        sleep 0.4
        capture "$dialog" "$file"
        if cmp -s "$file" "$work/last.png"; then
            state=settled
            break
        fi
        cp "$file" "$work/last.png"
    done
    if [ "$state" != settled ]; then
        # The same dialog as far on the virtual clock, which no machine's pace moves.
        local box
        box=$(moved "$work/first.png" "$file") || true
        [ -n "$box" ] || fail "Terrix$n's $name dialog changed, but no box holds the change"
        "$terrix" dialog --program "$n" --name "$name" --data "$data" --after 4.5 \
            --output "$work/virtual.png" >/dev/null || fail "terrix dialog failed"
        convert "$file" -fill black -draw "rectangle $box" "$work/shown-still.png"
        convert "$work/virtual.png" -fill black -draw "rectangle $box" "$work/virtual-still.png"
        [ "$(compare -metric AE "$work/shown-still.png" "$work/virtual-still.png" null: 2>&1)" = 0 ] ||
            fail "Terrix$n's $name dialog on the display is not the one of terrix dialog outside $box"
        convert "$work/virtual.png" -strip -define png:exclude-chunks=date,time "PNG24:$file"
        state="drawing; as it is 4.5 s on, the same as on the display outside $box"
    fi
    echo "  $file: \"$(xdotool getwindowname "$dialog")\" $(identify -format '%wx%h' "$file"), $state"
    xdotool key Escape
    terrix_window_gone bordlg 5 || fail "Terrix$n's dialog did not close on Escape"
}

# The mnemonic of the first item of each program's menu, which opens its pattern dialog.
patterns_key() {
    case $1 in
        1 | 2) echo s ;;
        *) echo g ;;
    esac
}

echo "Dialog pictures:"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work
export TERRIX_IDLEHOOK_SEGMENT=/terrix-dialog-pictures-$$
mkdir -m 0700 "$XDG_RUNTIME_DIR"
for n in 1 2 3 4; do
    terrix_start_xvfb 420 "$work/xvfb$n.log" 1024x768 || fail "could not start Xvfb"
    pids=("$xvfb_pid")
    folder=$work/terrix$n
    mkdir -p "$folder"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$folder/"
    (cd "$folder" && exec "$programs/terrix$n/terrix$n") >"$work/terrix$n.log" 2>&1 &
    pids+=($!)
    picture "$n" patterns "$(patterns_key "$n")" "$output/dialog-patterns-terrix$n.png"
    if [ "$n" = 1 ]; then
        picture 1 options o "$output/dialog-options.png"
        picture 1 about a "$output/dialog-about.png"
    fi
    end_programs
done

args=()
for n in 1 2 3 4; do
    args+=(-label "Terrix$n" "$output/dialog-patterns-terrix$n.png")
done
args+=(-label "Options (all four)" "$output/dialog-options.png")
args+=(-label "About (all four)" "$output/dialog-about.png")
montage "${args[@]}" -tile 3x -geometry +8+8 -background '#202020' -fill white \
    -font DejaVu-Sans -pointsize 13 "$work/dialogs.png"
convert "$work/dialogs.png" -strip -define png:exclude-chunks=date,time "$output/dialogs.png"
echo "  $output/dialogs.png"
