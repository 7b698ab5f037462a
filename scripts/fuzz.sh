#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (the fuzz preset, under the
# address and undefined-behaviour sanitizers) and runs each for a short while,
# starting from its seed corpus in fuzz/corpus. About a minute in all; not part
# of the test command.
#
#   bash scripts/fuzz.sh [--with-clang] [--seconds N]
#
# --with-clang  install clang first (scripts/setup.sh --with-clang)
# --seconds N   how long each target runs (default 15)
#
# An input that breaks a target is kept under build/fuzz/findings/; run the
# target on it to see what broke: build/fuzz/bin/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=15
setup_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --with-clang) setup_args+=(--with-clang) ;;
    --seconds) seconds="$2"; shift ;;
    *) echo "usage: bash scripts/fuzz.sh [--with-clang] [--seconds N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh "${setup_args[@]}"
if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: run bash scripts/fuzz.sh --with-clang" >&2
  exit 2
fi

targets=(fuzz_int_text fuzz_language_file fuzz_settings fuzz_configuration fuzz_check fuzz_dictionary)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

# New inputs go to a scratch corpus, so the seeds in the repository stay as
# they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  log="$work/$target.log"
  # The check takes the same packed configurations as the compile.
  seeds="fuzz/corpus/$target"
  [ "$target" = fuzz_check ] && seeds=fuzz/corpus/fuzz_configuration
  if ! "build/fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$work/$target" "$seeds" \
      >"$log" 2>&1; then
    failed=1
    echo "$target: FOUND A PROBLEM (input kept in $findings)"
    grep -E "ERROR|broken:|SUMMARY" "$log" | head -5
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  took=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "$target: ${runs:-?} executions in ${seconds} s (${took:-?} per second)," \
       "$(find "$work/$target" -type f | wc -l) new inputs"
done
exit $failed
