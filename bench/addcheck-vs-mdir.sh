#!/usr/bin/env bash
# Add/Check against mtools, process to process: a scripted Add/Check of a new diskette (a
# full 1.44 MB floppy image, then a 32 MB FAT16 image with 5,000 files), each in a fresh
# catalog directory, timed against `mdir -/ -a -i IMAGE ::` and `cat IMAGE` on the same
# images in the same run. Prints the milliseconds of the fastest run of each and the ratios.
#   bench/addcheck-vs-mdir.sh [build/quorvel] [runs]
set -euo pipefail
bin=$(realpath "${1:-build/quorvel}")
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

touch_n() {  # dir, count, prefix, suffix, bytes
  mkdir -p "$1"
  for ((i = 0; i < $2; i++)); do head -c "$5" /dev/zero >"$1/$3$i$4"; done
}
# The floppy: a label, 200 files and 23 directories fill the 224 root entries; each directory
# holds 8 files and a subdirectory with 4 more.
touch_n "$work/one" 200 file .txt 700
for ((d = 0; d < 23; d++)); do
  touch_n "$work/one/dir$d" 8 f .dat 1500
  touch_n "$work/one/dir$d/inner" 4 g .dat 900
done
# The FAT16 image: 5,000 files in 10 directories of 5 subdirectories each.
for ((d = 0; d < 10; d++)); do
  for ((s = 0; s < 5; s++)); do touch_n "$work/two/top$d/sub$s" 100 file .bin 100; done
done
mkfs.fat -C -i 12345678 -n FULL "$work/full.img" 1440 >/dev/null
(cd "$work/one" && mcopy -s -m -i "$work/full.img" ./* ::)
mkfs.fat -C -F 16 -i 9ABCDEF0 -n BIG "$work/big.img" 32768 >/dev/null
(cd "$work/two" && mcopy -s -m -i "$work/big.img" ./* ::)

# File menu, Add/Check, drive A:, ready; the contents viewer left, the form accepted, no
# other diskette, then the program ends.
printf 'type fa\nkey Enter\ntype o\nkey Esc\nkey Enter\nkey Enter\ntype n\nkey Alt+X\n' \
  >"$work/add.txt"
printf '0\r\n1\r\n' >"$work/Quorvel.INI"

now() { date +%s%N; }
# Milliseconds of the fastest of $runs runs of the command (the least disturbed by the rest of
# the machine).
timed() {
  local t0 t1 best=
  for ((r = 0; r < runs; r++)); do
    t0=$(now)
    "$@"
    t1=$(now)
    if [ -z "$best" ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.2f", ns / 1e6 }'
}
addcheck() {  # image
  local cat="$work/catalog"
  rm -rf "$cat" && mkdir "$cat" && cp "$work/Quorvel.INI" "$cat/"
  (cd "$cat" && "$bin" --script "$work/add.txt" --drive "A=ro:$1" >/dev/null 2>&1) ||
    { echo "quorvel failed on $1" >&2; exit 1; }
}
run_mdir() { mdir -/ -a -i "$1" :: >/dev/null; }
run_cat() { cat "$1" >/dev/null; }

printf '%-22s %10s %10s %10s %9s %9s\n' image quorvel mdir cat "×mdir" "×cat"
for img in full big; do
  path="$work/$img.img"
  addcheck "$path"  # warm the page cache
  q=$(timed addcheck "$path")
  m=$(timed run_mdir "$path")
  c=$(timed run_cat "$path")
  name=$([ "$img" = full ] && echo "1.44 MB floppy" || echo "32 MB FAT16, 5000 files")
  awk -v n="$name" -v q="$q" -v m="$m" -v c="$c" \
    'BEGIN { printf "%-22s %8.2fms %8.2fms %8.2fms %8.2f× %8.2f×\n", n, q, m, c, q / m, q / c }'
done
