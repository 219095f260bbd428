#!/usr/bin/env bash
# Copies the screen pictures that the test run keeps in BUILD/shots into docs/screens, so the
# documentation shows what the program really draws. Run after `make test`.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
[ -d "$build/shots" ] || { echo "no $build/shots: run 'make test' first" >&2; exit 1; }
mkdir -p docs/screens
cp "$build"/shots/*.png docs/screens/
ls docs/screens
