#!/usr/bin/env bash
# Draws the pattern each program's first blanking shows before it has a configuration file,
# as terrix1.png … terrix4.png in OUT, at 1280x720 (or --size).
#
#   scripts/default-patterns.sh --tool TERRIX --data DATA [--size WxH] OUT
#
# Each program starts once on a headless screen (`terrix session`) in a folder of its own that
# holds the pattern files of DATA, and is closed; the file it writes then holds the records of
# its first start, which `terrix render --config` draws with that file's options. Terrix3's
# field grows from scan to scan: its picture is the one after scan 40
# (scripts/default-patterns-test.sh reads the scans from the line each picture prints).
set -euo pipefail

tool=
data=
size=1280x720
out=
while [ $# -gt 0 ]; do
    case $1 in
        --tool) tool=$2; shift 2 ;;
        --data) data=$2; shift 2 ;;
        --size) size=$2; shift 2 ;;
        -*) echo "usage: $0 --tool TERRIX --data DATA [--size WxH] OUT" >&2; exit 2 ;;
        *) out=$1; shift ;;
    esac
done
if [ -z "$tool" ] || [ -z "$data" ] || [ -z "$out" ]; then
    echo "usage: $0 --tool TERRIX --data DATA [--size WxH] OUT" >&2
    exit 2
fi

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'close\n' >"$work/close.txt"

for n in 1 2 3 4; do
    scans=1
    [ "$n" = 3 ] && scans=40
    folder="$work/terrix$n"
    mkdir -p "$folder"
    cp "$data/profcoll.dat" "$data/stracoll.dat" "$folder/"
    if ! "$tool" session --program "$n" --dir "$folder" --script "$work/close.txt" \
        >"$work/session.log" 2>&1 || [ ! -f "$folder/terrix$n.ini" ]; then
        echo "default-patterns: Terrix$n's first start wrote no terrix$n.ini:" >&2
        cat "$work/session.log" >&2
        exit 1
    fi
    "$tool" render --program "$n" --config "$folder/terrix$n.ini" --size "$size" \
        --scans "$scans" --output "$out/terrix$n.png"
    echo "  $out/terrix$n.png (scan $scans)"
done
