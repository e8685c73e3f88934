#!/bin/sh
# Writes on standard output the functions one hand-over runs (the start
# and the end of a program of the chain), one linker name a line, sorted:
# the list runtime/start_order.txt that lld lays together at the start of
# the code of each program a hand-over starts. Run it on a build after a
# change to what a start does, and keep its output as that file; a name the
# list holds that the programs no longer have does no harm.
# Needs valgrind (callgrind watches one chain of the hand-over benchmark).
# Usage: start_order.sh <build folder>
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
HANDOVERS=3 valgrind --tool=callgrind --demangle=no --trace-children=yes \
  --callgrind-out-file="$out/run.%p" "$build/bench/handover_bench" --chain HOLOOP >/dev/null 2>&1
run=$(grep -l '^cmd: .*/HOLOOP$' "$out"/run.*)
# Every function callgrind names (its first mention carries the name),
# without callgrind's recursion marks and the C library's symbol versions.
sed -n 's/^c\{0,1\}fn=([0-9]*) //p' "$run" | sed "s/'[0-9]*\$//; s/@.*//" | grep -v '^0x\|^(' \
  | sort -u > "$out/ran"
# The C library picks a string function's variant by the processor it runs
# on, and valgrind's is not the machine's: every variant of each one that
# ran goes in.
sed -n 's/^\(__[a-z0-9]*\)_\(sse\|ssse\|avx\|evex\|erms\).*/\1/p' "$out/ran" | sort -u > "$out/families"
nm "$build/bench/HOLOOP" | awk '$2 ~ /^[tT]$/ { print $3 }' \
  | grep -E "^($(paste -sd'|' "$out/families"))_(sse|ssse|avx|evex|erms)" > "$out/variants" || true
sort -u "$out/ran" "$out/variants"
