#!/usr/bin/env bash
# Measures the CPU use of Quorvel while it waits for input in a window (on an Xvfb display),
# over a few seconds. Target: below 2 % of one core.
set -euo pipefail
[ -n "${DISPLAY:-}" ] && [ -n "${QUORVEL_XVFB:-}" ] ||
  exec env QUORVEL_XVFB=1 "$(dirname "$0")/with-xvfb.sh" bash "$0" "$@"
bin=$(realpath "${1:-build/quorvel}")
seconds=${2:-5}
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && exec "$bin" --scale 1) &
pid=$!
sleep 1
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(cpu)
sleep "$seconds"
t1=$(cpu)
ticks=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v t="$ticks" -v s="$seconds" \
  'BEGIN { printf "idle CPU while waiting for input: %.2f %% of one core (%d s)\n", 100 * d / t / s, s }'
