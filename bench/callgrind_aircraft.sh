#!/usr/bin/env bash
# Instructions per AI aircraft per tick of the whole mission
# (bench_WholeMissionBench), counted under callgrind: the instructions of
# the whole mission's timed ticks less those of the same ground alone, over
# the aircraft and the ticks. Counts stay put on a loaded machine; the
# bench's times do not. Then the functions of the whole mission's ticks that
# cost most, inclusive, per AI aircraft per tick.
#
#   bench/callgrind_aircraft.sh [build folder [ticks [functions]]]
#   (default: build, 10 timed ticks, the top 40 functions)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
ticks=${2:-10}
top=${3:-40}
bench=$build/bench/bench_WholeMissionBench
aircraft=256
[ -x "$bench" ] || { echo "no $bench: build bench_WholeMissionBench first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
out=${CALLGRIND_OUT:-$(mktemp -d)}
mkdir -p "$out"

cd "$root" # the bench copies the data folder beside the build
# On 4 KB pages: for huge pages the bench executes itself anew, which
# valgrind does not follow (the run would go uncounted).
GAME_HEAP_SMALL_PAGES=1 WHOLE_MISSION_TICKS=$ticks valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg.out" \
    "$bench" >"$out/bench.txt" 2>"$out/log"
full=$(grep -l 'whole mission' "$out"/cg.out.* | head -1)
ground=$(grep -l 'ground alone' "$out"/cg.out.* | head -1)
total() { sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$1"; }
f=$(total "$full")
g=$(total "$ground")
awk -v f="$f" -v g="$g" -v n="$aircraft" -v t="$ticks" 'BEGIN {
    printf "whole mission %.0f, ground alone %.0f instructions a tick\n", f / t, g / t
    printf "per AI aircraft per tick: %.0f instructions\n", (f - g) / (n * t) }'
echo "whole mission, inclusive, per AI aircraft per tick:"
callgrind_annotate --inclusive=yes --threshold=100 "$full" 2>/dev/null |
    awk -v n="$aircraft" -v t="$ticks" -v top="$top" '
        /^ *[0-9,]+ .*\(/ && shown < top { c = $1; gsub(",", "", c); $1 = ""; printf "%10.0f %s\n", c / (n * t), $0; ++shown }'
echo "(callgrind files in $out)"
