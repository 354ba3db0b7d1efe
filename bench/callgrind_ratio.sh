#!/usr/bin/env bash
# Host instructions per call of each kind of work, counted under callgrind
# for the script machine (bench_ScriptCallsBench on bench/scripts/<kind>.txt)
# and for Lua 5.4 (bench/lua/<kind>.lua), and the ratio of the two (goal: at
# most 1). Each side runs twice with different call counts and the
# difference is divided by the extra calls, so start-up and compilation do
# not count. Instruction counts stay put on a loaded machine; times do not.
#
# Then the cost of one call from a script loop: a script function of two
# arguments (callee.txt) and a bound native method (native.txt), each less
# the same loop without a call (empty.txt), per call, and their ratio (goal:
# at most 2).
#
#   bench/callgrind_ratio.sh [build folder [kind...]]   (default: build, every kind)
#   LUA=/path/to/lua bench/callgrind_ratio.sh           (default: lua5.4)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
[ $# -gt 0 ] && shift
bench=$build/bench/bench_ScriptCallsBench
lua=${LUA:-lua5.4}
[ -x "$bench" ] || { echo "no $bench: build bench_ScriptCallsBench first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
command -v "$lua" >/dev/null || { echo "$lua is not installed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions of one run of the command.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$@" 2>"$out/log" >/dev/null
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/log"
}
# Instructions of one call of Run in the script file (few and many calls).
per_call() {
    local s1 s2
    s1=$(count "$bench" "$1" Run "$2")
    s2=$(count "$bench" "$1" Run "$3")
    awk -v a="$s1" -v b="$s2" -v n="$(($3 - $2))" 'BEGIN { printf "%.0f", (b - a) / n }'
}

# kind:few calls:many calls (the heavy kinds with fewer calls).
kinds=(fib:1:3 calls4:1:5 shifts:2:12 floats:1:5 mixed:1:5 arrays:1:5 sort:1:3 structs:1:5
       strings:2:12 switch:1:5 grid:1:5 native:1:5)
if [ $# -gt 0 ]; then
    chosen=()
    for kind in "$@"; do
        for spec in "${kinds[@]}"; do [ "${spec%%:*}" = "$kind" ] && chosen+=("$spec"); done
    done
    kinds=("${chosen[@]}")
fi

cd "$root" # script paths are taken relative to the working folder
printf '%-8s %14s %14s %8s\n' kind script/call lua/call ratio
for spec in "${kinds[@]}"; do
    IFS=: read -r kind few many <<<"$spec"
    s=$(per_call bench/scripts/$kind.txt "$few" "$many")
    l1=$(count "$lua" bench/lua/$kind.lua "$few")
    l2=$(count "$lua" bench/lua/$kind.lua "$many")
    awk -v k="$kind" -v s="$s" -v l1="$l1" -v l2="$l2" -v n="$((many - few))" 'BEGIN {
        l = (l2 - l1) / n
        printf "%-8s %14.0f %14.0f %8.2f\n", k, s, l, s / l }'
done

if [ $# -eq 0 ]; then
    # 10000 calls in each loop.
    empty=$(per_call bench/scripts/empty.txt 1 5)
    script=$(per_call bench/scripts/callee.txt 1 5)
    native=$(per_call bench/scripts/native.txt 1 5)
    echo
    awk -v e="$empty" -v s="$script" -v n="$native" 'BEGIN {
        sc = (s - e) / 10000; nc = (n - e) / 10000
        printf "per round: empty loop %.0f, script call %.0f, native call %.0f\n", e / 10000, s / 10000, n / 10000
        printf "one call (less the loop): script %.0f, native %.0f, script/native %.2f\n", sc, nc, sc / nc }'
fi
