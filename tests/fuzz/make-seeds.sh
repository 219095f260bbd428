#!/usr/bin/env bash
# Writes the seed corpus of the fuzz target: small FAT12, FAT16 and FAT32 images with a
# label, long names, a deleted file, hidden and system files and nested directories, each
# cut short after the part its files use so that the fuzzer works on small inputs.
set -euo pipefail
out="${1:-$(dirname "$0")/corpus}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

printf 'hello\n' >"$work/hello.txt"
printf 'x' >"$work/a long file name.text"
printf 'gone' >"$work/gone.txt"
touch -d '2001-05-06 07:08:10' "$work"/*

seed() {  # name, mkfs options, KiB, bytes kept
  local img="$work/$1"
  mkfs.fat -C $2 -i 1234ABCD -n "SEED-${1^^}" "$img" "$3" >/dev/null 2>&1
  mcopy -m -i "$img" "$work/hello.txt" "$work/a long file name.text" "$work/gone.txt" ::
  mmd -i "$img" ::SUB ::SUB/INNER ::ARCH
  mcopy -m -i "$img" "$work/hello.txt" ::SUB/INNER/DEEP.TXT
  mdel -i "$img" ::GONE.TXT
  mattrib -i "$img" +h ::HELLO.TXT
  mattrib -i "$img" +a ::ARCH
  truncate -s "$4" "$img"
  cp "$img" "$out/$1.img"
}

seed fat12 "" 160 16384
seed fat16 "-F 16 -s 1" 2200 49152
seed fat32 "-F 32 -s 1 -f 1 -R 2" 34000 286720

# Seeds of the image-file target (image-corpus/, given as its second directory): the FAT12
# seed as a raw image and as TeleDisk and ImageDisk files of the whole 160 KiB volume. The
# other files there are inputs that crashed libdsk's drivers when the program ran them in
# its own process, kept so that the helper that now runs them stays tested.
images="${2:-$(dirname "$0")/image-corpus}"
mkdir -p "$images"
cp "$out/fat12.img" "$images/fat12.img"
mkfs.fat -C -i 1234ABCD -n SEED-TD "$work/td.img" 160 >/dev/null 2>&1
mcopy -m -i "$work/td.img" "$work/hello.txt" ::
dsktrans -otype tele "$work/td.img" "$images/fat12.td" >/dev/null 2>&1
dsktrans -otype imd "$work/td.img" "$images/fat12.imd" >/dev/null 2>&1
