#!/usr/bin/env bash
# Host instructions per call of each kind of work (fib, shifts, arrays),
# counted under callgrind for the script machine (bench_ScriptCallsBench on
# bench/scripts/<kind>.txt) and for Lua 5.4 (bench/lua/<kind>.lua), and the
# ratio of the two. Each side runs twice with different call counts and the
# difference is divided by the extra calls, so start-up and compilation do
# not count. Instruction counts stay put on a loaded machine; times do not.
#
#   bench/callgrind_ratio.sh [build folder]     (default: build)
#   LUA=/path/to/lua bench/callgrind_ratio.sh   (default: lua5.4)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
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

cd "$root" # script paths are taken relative to the working folder
printf '%-8s %14s %14s %8s\n' kind script/call lua/call ratio
for spec in fib:1:3 shifts:2:12 arrays:2:12; do
    IFS=: read -r kind few many <<<"$spec"
    s1=$(count "$bench" bench/scripts/$kind.txt Run "$few")
    s2=$(count "$bench" bench/scripts/$kind.txt Run "$many")
    l1=$(count "$lua" bench/lua/$kind.lua "$few")
    l2=$(count "$lua" bench/lua/$kind.lua "$many")
    awk -v k="$kind" -v s1="$s1" -v s2="$s2" -v l1="$l1" -v l2="$l2" -v n="$((many - few))" 'BEGIN {
        s = (s2 - s1) / n; l = (l2 - l1) / n
        printf "%-8s %14.0f %14.0f %8.2f\n", k, s, l, s / l }'
done
