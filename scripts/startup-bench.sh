#!/usr/bin/env bash
# How long `terrix seed` takes to start, side by side with a C++ hello-world that links only
# the C++ runtime, built here with the same compiler; and how many libraries each loads. The
# tool should take at most twice as long. Uses hyperfine when it is installed (Debian package
# hyperfine), otherwise a loop of runs timed together.
#
#   scripts/startup-bench.sh [PATH/TO/terrix] [RUNS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

terrix=${1:-$TERRIX_ROOT/build/tools/terrix/terrix}
runs=${2:-300}
[ -x "$terrix" ] || { echo "startup bench: no terrix tool at $terrix (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/hello.cpp" <<'CPP'
#include <iostream>
int main() {
    std::cout << "hello\n";
    return 0;
}
CPP
"${CXX:-c++}" -O2 -o "$work/hello" "$work/hello.cpp"

libraries() {
    ldd "$1" | grep -c '=>\|ld-linux' || true
}

# run_ms COMMAND...: the wall time of one run in milliseconds: the median of hyperfine's runs,
# which a busy machine disturbs least, or else the mean of a timed loop.
run_ms() {
    if command -v hyperfine >/dev/null; then
        hyperfine -N --style none --warmup 20 --runs "$runs" --export-json "$work/run.json" \
            "$(printf '%q ' "$@")" >/dev/null 2>"$work/hyperfine.log" ||
            { cat "$work/hyperfine.log" >&2; exit 1; }
        sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$work/run.json" | head -1 |
            awk '{ printf "%.2f", $1 * 1000 }'
        return
    fi
    local i start end
    for ((i = 0; i < 20; i++)); do "$@" >/dev/null; done
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
    end=$(date +%s%N)
    awk -v t=$((end - start)) -v n="$runs" 'BEGIN { printf "%.2f", t / n / 1e6 }'
}

hello_ms=$(run_ms "$work/hello")
seed_ms=$(run_ms "$terrix" seed abc)
echo "hello-world (C++ runtime only): $hello_ms ms, $(libraries "$work/hello") libraries"
echo "terrix seed:                    $seed_ms ms, $(libraries "$terrix") libraries"
awk -v a="$seed_ms" -v b="$hello_ms" 'BEGIN { printf "ratio: %.2f (at most 2 wanted)\n", a / b }'
