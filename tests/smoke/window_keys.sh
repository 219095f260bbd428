#!/usr/bin/env bash
# Smoke test of the window backend: real X key presses (xdotool) on an Xvfb display must
# reach the program as the DOS key codes a PC BIOS gives.
set -euo pipefail
[ -n "${DISPLAY:-}" ] && [ -n "${QUORVEL_XVFB:-}" ] ||
  exec env QUORVEL_XVFB=1 "$(dirname "$0")/../../tools/with-xvfb.sh" bash "$0" "$@"
keyecho=$1
work=$(mktemp -d)
cleanup() {
  [ -n "${echo_pid:-}" ] && { kill "$echo_pid" 2>/dev/null; wait "$echo_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT

"$keyecho" --scale 1 >"$work/out" 2>"$work/err" &
echo_pid=$!
for _ in $(seq 100); do grep -q ready "$work/out" 2>/dev/null && break; sleep 0.1; done
win=$(xdotool search --sync --name Quorvel | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.3

# key  -> expected codes (an extended key reads as 0, then its scan code)
keys=(a shift+a 1 shift+1 space Return BackSpace Tab F1 F10 alt+s alt+x Up Down Left Right
      Home End Prior Next Delete ctrl+Left ctrl+Right ctrl+End ctrl+Next ctrl+Home ctrl+Prior
      ctrl+a ctrl+z Caps_Lock b Caps_Lock Escape)
expected="ready 97 65 49 33 32 13 8 9 0 59 0 68 0 31 0 45 0 72 0 80 0 75 0 77 0 71 0 79 0 73
0 81 0 83 0 115 0 116 0 117 0 118 0 119 0 132 1 26 66 27"
for k in "${keys[@]}"; do
  xdotool key "$k"
  sleep 0.05
done
for _ in $(seq 100); do kill -0 "$echo_pid" 2>/dev/null || break; sleep 0.1; done
got=$(tr '\n' ' ' <"$work/out" | sed 's/ $//')
want=$(echo $expected)
if [ "$got" != "$want" ]; then
  echo "window key codes differ"
  echo " want: $want"
  echo " got:  $got"
  cat "$work/err"
  exit 1
fi
echo "window key codes: all ${#keys[@]} keys as expected"
