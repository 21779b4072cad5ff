#!/bin/sh
# `make run-bench` runs the benchmark programs and nothing else in the bench folder.
# $1: the source tree holding the Makefile.
set -u
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bench/bench_graph_autogen" "$work/bench/bench_graph.dir"
printf '#!/bin/sh\necho "ran $(basename "$0")"\n' > "$work/bench/bench_a"
cp "$work/bench/bench_a" "$work/bench/bench_b"
chmod +x "$work/bench/bench_a" "$work/bench/bench_b"
printf 'not a program\n' > "$work/bench/bench_notes.txt"
out=$(make --no-print-directory -C "$1" run-bench BUILD="$work" 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "status $status"; exit 1; }
echo "$out" | grep -q "ran bench_a" || exit 1
echo "$out" | grep -q "ran bench_b" || exit 1
if echo "$out" | grep -q "autogen\|Permission denied\|bench_notes"; then exit 1; fi
exit 0
