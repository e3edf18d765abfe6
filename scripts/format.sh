#!/usr/bin/env bash
# Formats every C++ file of the tree by .clang-format; with --check, changes nothing and
# fails naming the files that differ from it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$TERRIX_ROOT"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    differ=()
    for f in "${files[@]}"; do
        if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
            differ+=("$f")
        fi
    done
    if [ ${#differ[@]} -gt 0 ]; then
        echo "These files differ from .clang-format (scripts/format.sh formats them):" >&2
        printf '  %s\n' "${differ[@]}" >&2
        exit 1
    fi
    echo "Formatting: ${#files[@]} files as .clang-format has them."
else
    clang-format -i "${files[@]}"
fi
