#!/usr/bin/env bash
# The configurator's start and close against a minimal Qt Widgets window built
# with the same compiler and flags, whole process, on a private X server:
# time from the start to the main window mapped, peak resident memory at that
# moment, and time from the close box to the end of the process. The two
# programs run alternately, RUNS times each; the medians and the ratios are
# printed.
#
# Usage: bash bench/startup/compare_startup.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR defaults to build/dev (configure it with the dev preset, which
#   builds the benchmarks); RUNS defaults to 12.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
runs=${2:-12}
cmake --build "$build" --target plexor minimal_window window_timer >/dev/null
bin=$build/bin

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plexor-startup-XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.1
done
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

# The configurator in a workspace of its own, its last configuration open,
# asking no server for a newer version.
export PLEXOR_HOME="$scratch/home"
mkdir -p "$PLEXOR_HOME"

# One warm-up run of each, then alternate.
"$bin/window_timer" --close "$bin/plexor" >/dev/null
"$bin/window_timer" --close "$bin/minimal_window" >/dev/null
for i in $(seq "$runs"); do
  if [ $((i % 2)) -eq 1 ]; then
    "$bin/window_timer" --close "$bin/plexor" >>"$scratch/plexor.txt"
    "$bin/window_timer" --close "$bin/minimal_window" >>"$scratch/minimal.txt"
  else
    "$bin/window_timer" --close "$bin/minimal_window" >>"$scratch/minimal.txt"
    "$bin/window_timer" --close "$bin/plexor" >>"$scratch/plexor.txt"
  fi
done

median() {  # column $1 of file $2
  cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
report() {  # title, column, unit
  local p m
  p=$(median "$2" "$scratch/plexor.txt")
  m=$(median "$2" "$scratch/minimal.txt")
  awk -v t="$1" -v p="$p" -v m="$m" -v u="$3" \
    'BEGIN { printf "%-28s plexor %9.1f %s   minimal %9.1f %s   ratio %.2f\n", t, p, u, m, u, p / m }'
}
echo "median of $runs alternating runs each, $(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg)"
report "time to window" 1 ms
report "peak resident memory" 2 kB
report "close to process end" 3 ms
