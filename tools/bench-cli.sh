#!/usr/bin/env bash
# Benchmarks of the command-line verbs, process to process, on generated data:
#  - quorvel add of a folder of 1,000 1.44 MB images, against mdir run over the same images
#    one after the other and against cat of all of them (the floor);
#  - quorvel search and quorvel export --files over a 100,000-diskette / 10 M-record catalog,
#    against cat of the two catalog files.
# Usage: tools/bench-cli.sh [BUILD_DIR] [IMAGES] [DISKS]
set -euo pipefail
build=$(realpath "${1:-build}")
images=${2:-1000}
disks=${3:-100000}
bin=$build/quorvel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

# Wall-clock seconds of a command; its CPU seconds (user + system) go to the file cpu.
seconds() {
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null 2>&1 || true; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f", a[2] + a[3] > "/dev/stderr"; printf "%.3f", a[1] }' 2>"$work/cpu"
}
cpu() { cat "$work/cpu"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# One template image with a tree of files, copied with a distinct serial number each.
mkdir -p "$work/img" "$work/files/SUB"
for i in $(seq 1 20); do head -c $((i * 1500)) /dev/urandom >"$work/files/FILE$i.DAT"; done
for i in $(seq 1 10); do head -c $((i * 700)) /dev/urandom >"$work/files/SUB/PART$i.TXT"; done
mkfs.fat -C -i 10000000 -n BENCH "$work/template.img" 1440 >/dev/null
mcopy -s -i "$work/template.img" "$work/files/"* ::
python3 - "$work/template.img" "$work/img" "$images" <<'PY'
import sys
template, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = bytearray(open(template, 'rb').read())
for n in range(count):
    # No zero byte, so each image is told apart by its serial number.
    data[39:43] = bytes([0x99, 0x77, 1 + (n // 255) % 255, 1 + n % 255])
    open(f'{folder}/disk{n:04d}.img', 'wb').write(data)
PY

sync
cat "$work"/img/*.img >/dev/null  # the images in the page cache for every reader
add=$(seconds "$bin" add --recursive --catalog "$work" "$work/img"); addcpu=$(cpu)
check=$(seconds "$bin" add --recursive --catalog "$work" "$work/img"); checkcpu=$(cpu)
mdir=$(seconds bash -c "for f in '$work'/img/*.img; do mdir -/ -a -i \"\$f\" :: ; done"); mdircpu=$(cpu)
cat_=$(seconds bash -c "cat '$work'/img/*.img")
rate() { awk -v n="$images" -v t="$1" 'BEGIN { printf "%.0f", n / t }'; }
echo "add of $images new images: ${add} s wall ($(rate "$add") images/s), ${addcpu} s CPU;" \
  "the same again (all unchanged): ${check} s wall ($(rate "$check") images/s), ${checkcpu} s CPU"
echo "  mdir over them one after the other: ${mdir} s wall ($(rate "$mdir") images/s), ${mdircpu} s CPU;" \
  "cat of all: ${cat_} s ($(rate "$cat_") images/s)"
echo "  quorvel add / mdir: $(ratio "$add" "$mdir")x the wall time, $(ratio "$addcpu" "$mdircpu")x the CPU;" \
  "checking: $(ratio "$check" "$mdir")x, $(ratio "$checkcpu" "$mdircpu")x; add / cat: $(ratio "$add" "$cat_")x"
rm -rf "$work/img" "$work"/Quorvel.*

"$build/qv_gencatalog" "$work" "$disks" --files-per-disk 100 >/dev/null
cat "$work"/Quorvel.* >/dev/null
cat_=$(seconds bash -c "cat '$work'/Quorvel.idx '$work'/Quorvel.dat")
search=$(seconds "$bin" search --catalog "$work" ZZQXJ)
star=$(seconds "$bin" search --catalog "$work" '*')
export_=$(seconds bash -c "'$bin' export --files --catalog '$work' >/dev/null")
json=$(seconds bash -c "'$bin' export --files --format jsonl --catalog '$work' >/dev/null")
echo "catalog of $disks diskettes, $(( $(stat -c %s "$work/Quorvel.dat") / 22 )) file records: cat ${cat_} s"
echo "  search (no match, every name read): ${search} s = $(ratio "$search" "$cat_")x cat"
echo "  search '*': ${star} s = $(ratio "$star" "$cat_")x cat"
echo "  export --files (csv): ${export_} s = $(ratio "$export_" "$cat_")x cat"
echo "  export --files --format jsonl: ${json} s = $(ratio "$json" "$cat_")x cat"
