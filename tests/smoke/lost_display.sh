#!/usr/bin/env bash
# Smoke test of a display that goes away: when the X server ends under the running program,
# the program ends too (the display's library reports the lost connection and exits) instead
# of living on, spinning in that library.
set -euo pipefail
quorvel=$(realpath "$1")
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work"
exec 3>display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || { echo "Xvfb did not start"; exit 1; }
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  DISPLAY=":$(tr -d '\n' <display)" "$quorvel" --scale 1 >out 2>err &
pid=$!
sleep 2  # the program is up and waits for input at its menu bar
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || { pid=; exit 0; }
  sleep 0.1
done
echo "quorvel still runs 10 s after its display ended:"
ps -o pid,stat,pcpu,time -p "$pid" || true
cat err
exit 1
