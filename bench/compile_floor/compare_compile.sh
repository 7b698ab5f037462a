#!/usr/bin/env bash
# CPU time (user + system) of `plexor-cli compile` of the largest
# configuration, whole process, against compile_floor, a C program that reads
# the same documents and writes the same four files with the same guarantees
# but computes nothing. The two run alternately, RUNS times each; the medians
# and their ratio are printed.
#
# Usage: bash bench/compile_floor/compare_compile.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
runs=${2:-20}
cmake --build "$build" --target plexor-cli compile_floor cpu_time make_maximum_configuration >/dev/null
bin=$build/bin
config=$("$bin/make_maximum_configuration")
images=$(mktemp -d "${TMPDIR:-/tmp}/plexor-floor-images-XXXXXX")
trap 'rm -rf "$config" "$images"' EXIT
"$bin/plexor-cli" compile "$config" >/dev/null
cp "$config"/bin/*.bin "$images/"

: >"$images/plexor.txt"
: >"$images/floor.txt"
for _ in $(seq "$runs"); do
  "$bin/cpu_time" "$bin/plexor-cli" compile "$config" 2>/dev/null | tail -n 1 >>"$images/plexor.txt"
  "$bin/cpu_time" "$bin/compile_floor" "$config" "$images" | tail -n 1 >>"$images/floor.txt"
done
cmp -s "$config/bin/bank2.bin" "$images/bank2.bin" || { echo "the images differ" >&2; exit 1; }

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
p=$(median "$images/plexor.txt")
f=$(median "$images/floor.txt")
echo "median of $runs alternating runs each, CPU time (user + system), whole process"
awk -v p="$p" -v f="$f" 'BEGIN {
  printf "plexor-cli compile %7.2f ms   compile_floor %7.2f ms   ratio %.2f\n", p, f, p / f }'
