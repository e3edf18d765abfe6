#!/bin/sh
# The terrix tool's help as help2man reads it: the top-level help, its list of commands as a
# section of their own, then each command's options under its name. The tool is $TERRIX_TOOL.
set -e
if [ "${1:-}" = --version ]; then
    exec "$TERRIX_TOOL" --version
fi
"$TERRIX_TOOL" --help | sed 's/^Subcommands:$/*Commands*/'
# --help-all: each command's name alone on a line, its description and its options indented.
"$TERRIX_TOOL" --help-all | awk '
    /^Subcommands:$/ { commands = 1; next }
    !commands { next }
    /^[^ ]/ { printf "\nterrix %s:\n", $1; described = 0; next }
    /^  [A-Z][a-z]*:$/ { next }
    /^    / { print substr($0, 3); next }
    /^  [^ ]/ && !described { print; print ""; described = 1; next }
    { print }'
