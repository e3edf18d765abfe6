#!/usr/bin/env bash
# The dialog font found where another distribution keeps its fonts: fontconfig is told by a
# configuration of the test's own (FONTCONFIG_FILE) of one folder only, so the system's font
# folders are unknown to it; Terrix1 runs on a virtual X server of its own.
#
# - The DejaVu faces copied to that folder: Terrix1 reads DejaVu Sans Condensed from there and
#   from nowhere else, and its About dialog is, pixel for pixel, the picture `terrix dialog`
#   draws of it off the display.
# - The plain face only: Terrix1 reads that one.
# - An empty folder: Terrix1 says in one line that it has no dialog font, still shows its icon
#   and ends with 0 on SIGTERM; `terrix dialog`, which draws with the build's own font file,
#   draws the same picture as ever.
#
#   scripts/fonts-elsewhere-desktop-test.sh [PROGRAMS TERRIX WITNESS DATA]
#
# PROGRAMS is the build's programs folder (terrix1/terrix1 …), TERRIX the terrix tool, WITNESS
# the programs' X test client and DATA the folder of the pattern files; all default to the
# build in build/. The fonts copied are those beside the build's dialog font.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix_arguments programs terrix witness data -- "$@"

fail() {
    echo "fonts elsewhere desktop test: FAILED: $*" >&2
    terrix_show_logs "$work" 20
    exit 1
}

terrix_require_packages
if missing=$(terrix_missing_files "$data" "$programs/terrix1/terrix1" "$terrix" "$witness"); then
    echo "fonts elsewhere desktop test: $missing" >&2
    exit 1
fi
font=$(sed -n 's/^TERRIX_DIALOG_FONT:FILEPATH=//p' "$programs/../CMakeCache.txt" 2>/dev/null) || true
[ -f "$font" ] || {
    echo "fonts elsewhere desktop test: no dialog font named in $programs/../CMakeCache.txt" >&2
    exit 1
}
terrix_work
terrix_apart "$work" fonts-elsewhere
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# The picture the build's font gives, off the display.
"$terrix" dialog --program 1 --name about --data "$data" --output "$work/expected.png" \
    >"$work/dialog.log" 2>&1 || fail "terrix dialog drew no About dialog"

# fonts_in NAME FILE...: the folder work/NAME/fonts with copies of the FILEs, and a fontconfig
# configuration that knows it alone, in work/NAME/fonts.conf.
fonts_in() {
    local dir=$work/$1
    shift
    mkdir -p "$dir/fonts"
    [ $# -eq 0 ] || cp "$@" "$dir/fonts/"
    cat >"$dir/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dir/fonts</dir>
  <cachedir>$dir/cache</cachedir>
</fontconfig>
CONF
}

# fonts_read PID: the font files that the process holds open, one a line.
fonts_read() {
    find "/proc/$1/fd" -type l -printf '%l\n' 2>/dev/null | grep -E '\.(ttf|otf|ttc)$' | sort -u || true
}

# start NAME: Terrix1 in the folder work/NAME with the pattern files, fontconfig told of
# work/NAME/fonts alone, on a fresh Xvfb watched by the witness; waits for its icon, whose id
# is in icon, and for its dialog font to be read (when it has one).
start() {
    local dir=$work/$1
    terrix_pattern_folder "$dir" "$data"
    terrix_start_xvfb 440 "$dir/xvfb.log" 1024x768 || fail "($1) could not start Xvfb"
    pids+=("$xvfb_pid")
    watch=$dir/watch.log
    terrix_start_watch "$witness" "$watch" || fail "($1) the witness does not watch"
    log=$dir/terrix1.log
    terrix_start_program "$programs/terrix1/terrix1" "$dir" "$log" FONTCONFIG_FILE="$dir/fonts.conf"
    icon=$(terrix_visible_window Terrix1 10) || fail "($1) Terrix1 shows no icon"
}

# stop NAME: ends Terrix1 with SIGTERM, which it must end with 0, and then the display.
stop() {
    kill -TERM "$program_pid"
    terrix_ended_with_0 "$program_pid" 5 || fail "($1) Terrix1 $terrix_why on SIGTERM"
    terrix_end_all
}

# reads NAME FILE: whether Terrix1 has read FILE (waiting up to 5 s), and no other font file.
reads() {
    terrix_soon 5 bash -c "find /proc/$program_pid/fd -type l -printf '%l\n' | grep -qxF '$2'" ||
        fail "($1) Terrix1 holds no $2 open; its fonts: $(fonts_read "$program_pid" | tr '\n' ' ')"
    [ "$(fonts_read "$program_pid")" = "$2" ] ||
        fail "($1) Terrix1 reads other fonts as well: $(fonts_read "$program_pid" | tr '\n' ' ')"
}

# capture WINDOW FILE: the window's own picture, as the server holds it.
capture() {
    xwd -id "$1" -silent | convert xwd:- -strip "PNG24:$2"
}

# about_is_expected DIALOG: whether the dialog's picture on the display is the expected one.
about_is_expected() {
    capture "$1" "$work/shown.png" &&
        [ "$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1)" = 0 ]
}

fonts_in moved "$(dirname "$font")"/DejaVuSans*.ttf
start moved
reads moved "$work/moved/fonts/DejaVuSansCondensed.ttf"
terrix_open_menu "$icon" "$watch" >/dev/null || fail "(moved) a click on the icon opened no menu"
terrix_soon 5 terrix_grabs_are "$witness" held || fail "(moved) the menu holds no grab"
xdotool key a
dialog=$(terrix_visible_window bordlg 5) || fail "(moved) the About dialog did not open"
terrix_soon 10 about_is_expected "$dialog" ||
    fail "(moved) the About dialog differs from terrix dialog's picture in" \
        "$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1) pixels"
xdotool key Escape
terrix_window_gone bordlg 5 || fail "(moved) the About dialog did not close on Escape"
stop moved
echo "  moved: DejaVu Sans Condensed read from $work/moved/fonts, the About dialog as drawn off the display"

fonts_in plain "$(dirname "$font")/DejaVuSans.ttf"
start plain
reads plain "$work/plain/fonts/DejaVuSans.ttf"
stop plain
echo "  plain: DejaVu Sans read in its stead"

fonts_in empty
start empty
terrix_await "$log" 0 'no dialog font' 5 >/dev/null || fail "(empty) Terrix1 did not say it has no dialog font"
[ -z "$(fonts_read "$program_pid")" ] || fail "(empty) Terrix1 reads $(fonts_read "$program_pid")"
stop empty
said=$(grep -c 'no dialog font' "$log" || true)
[ "$said" = 1 ] || fail "(empty) Terrix1 said $said times that it has no dialog font, not once"
line=$(grep 'no dialog font' "$log")
[[ $line == "Terrix1: no dialog font: "* ]] || fail "(empty) the line is \"$line\""
FONTCONFIG_FILE=$work/empty/fonts.conf "$terrix" dialog --program 1 --name about --data "$data" \
    --output "$work/empty/about.png" >"$work/empty/dialog.log" 2>&1 ||
    fail "(empty) terrix dialog drew no About dialog"
cmp -s "$work/empty/about.png" "$work/expected.png" ||
    fail "(empty) terrix dialog's picture changed with fontconfig's fonts"
echo "  empty: \"$line\"; the icon shown, SIGTERM ended it with 0; terrix dialog's picture unchanged"
echo "fonts elsewhere desktop test: passed"
