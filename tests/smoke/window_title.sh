#!/usr/bin/env bash
# Smoke test of the window's title and close button on an Xvfb display: the title names the
# diskettes in A: and B: and follows F12 and Shift+F12; closing the window while a box is
# open ends the program only once the box is done and the menu bar takes input again.
set -euo pipefail
[ -n "${DISPLAY:-}" ] && [ -n "${QUORVEL_XVFB:-}" ] ||
  exec env QUORVEL_XVFB=1 "$(dirname "$0")/../../tools/with-xvfb.sh" bash "$0" "$@"
quorvel=$1
closewin=$2
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*"
  cat "$work/err" 2>/dev/null || true
  exit 1
}

cd "$work"
for d in a1 a2 b1 b2; do mkfs.fat -C "$d.img" 1440 >/dev/null; done
printf '0\r\n1\r\n' >Quorvel.INI  # English, so the first start shows no About box
# Under the leak checker the window's system libraries (D-Bus, drivers) leak at exit; the
# program's own memory is checked by the headless tests.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  "$quorvel" --scale 1 --drive A=a1.img --drive A=a2.img --drive B=b1.img --drive B=b2.img \
  >out 2>err &
pid=$!
win=$(xdotool search --sync --name '^Quorvel' | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.3

# Waits until both title properties of the window read $1.
title_is() {
  local want=$1 net wm
  for _ in $(seq 50); do
    net=$(xprop -id "$win" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    wm=$(xprop -id "$win" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p')
    [ "$net" = "$want" ] && [ "$wm" = "$want" ] && return 0
    sleep 0.1
  done
  fail "window title: want '$want', got _NET_WM_NAME '$net', WM_NAME '$wm'"
}
title_is "Quorvel - A: a1.img  B: b1.img"
xdotool key F12
title_is "Quorvel - A: a2.img  B: b1.img"
xdotool key shift+F12
title_is "Quorvel - A: a2.img  B: b2.img"

# File / Add/Check opens the drive prompt; the window is closed while it is open.
xdotool key f
sleep 0.3
xdotool key a
sleep 0.5
"$closewin" "$win"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended while its box was open"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the box was done"
code=0
wait "$pid" || code=$?
pid=
[ "$code" -eq 0 ] || fail "exit code $code after closing the window"
[ ! -e Quorvel.idx ] || fail "the closed command wrote a catalog"
echo "window title follows the drives; closing waits for the open box"
