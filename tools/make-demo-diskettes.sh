#!/usr/bin/env bash
# Makes the demo diskettes that `make run` stacks in drive A: (F12 changes to the next one):
# raw 1.44 MB and 720 KB images built with mkfs.fat and mtools, with labels, nested
# directories, hidden and read-only files, a directory with the archive bit (which the scan
# skips with everything below it) and one diskette without a serial number (Add/Check writes
# one into it).
#   tools/make-demo-diskettes.sh OUTDIR
set -euo pipefail
out="${1:?usage: $0 OUTDIR}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

# file NAME DATE TEXT: a host file with that modification time.
file() {
  printf '%s\n' "$3" >"$work/$1"
  touch -d "$2" "$work/$1"
}
put() {  # image, host file, DOS path
  mcopy -o -m -i "$work/$1" "$work/$2" "::$3"
}
new() {  # image, KiB, mkfs.fat options...
  local img="$work/$1" kib="$2"
  shift 2
  rm -f "$img"
  mkfs.fat -C "$@" "$img" "$kib" >/dev/null
}

file readme '1994-03-12 09:15:00' 'Quorvel demo diskette. Add it with File/Add-Check, press F12 for the next one.'
file pacman '1992-07-01 18:30:00' 'MZ arcade game'
file tetris '1991-11-20 10:00:00' 'MZ falling blocks'
file sudoku '1995-02-14 20:45:00' 'MZ number puzzle'
file chess '1993-05-05 12:00:00' 'MZ chess'
file save '1995-06-30 23:59:58' 'saved game'
file letter1 '1995-01-10 08:00:00' 'Dear Sir, ...'
file letter2 '1995-03-22 16:20:00' 'Dear Madam, ...'
file budget '1995-12-31 17:00:00' 'Budget 1996'
file config '1996-04-01 07:30:00' 'FILES=30'
file photo '1996-08-15 14:10:00' 'not really a picture'
head -c 300000 /dev/zero | tr '\0' 'x' >"$work/archive"
touch -d '1996-09-09 09:09:00' "$work/archive"

# GAMES: nested directories and a hidden saved game.
new games.img 1440 -i 1A2B3C4D -n GAMES
put games.img readme README.TXT
mmd -i "$work/games.img" ::ARCADE ::PUZZLES ::PUZZLES/LOGIC ::BOARD
put games.img pacman ARCADE/PACMAN.EXE
put games.img tetris ARCADE/TETRIS.EXE
put games.img sudoku PUZZLES/LOGIC/SUDOKU.EXE
put games.img chess BOARD/CHESS.EXE
put games.img save ARCADE/SAVE.DAT
mattrib -i "$work/games.img" +h ::ARCADE/SAVE.DAT

# LETTERS1995: an 11-character label (DOS shows it as LETTERS1.995), a read-only letter and
# an OLD directory with the archive bit that the scan skips.
new letters.img 1440 -i 5E6F7081 -n LETTERS1995
put letters.img letter1 JANUARY.TXT
put letters.img letter2 MARCH.TXT
put letters.img budget BUDGET96.XLS
mattrib -i "$work/letters.img" +r ::JANUARY.TXT
mmd -i "$work/letters.img" ::OLD ::OLD/DRAFTS ::WORK
put letters.img letter1 OLD/DRAFT1.TXT
put letters.img letter2 OLD/DRAFTS/DRAFT2.TXT
put letters.img budget WORK/BUDGET.BAK
mattrib -i "$work/letters.img" +a ::OLD

# BACKUP: no serial number (boot-sector bytes 39..42 zero); Add/Check gives it one.
new backup.img 720 -n BACKUP
put backup.img config CONFIG.SYS
put backup.img archive ARCHIVE.DAT
mmd -i "$work/backup.img" ::PHOTOS
put backup.img photo PHOTOS/HOLIDAY.BMP
mattrib -i "$work/backup.img" +h +s ::CONFIG.SYS
printf '\0\0\0\0' | dd of="$work/backup.img" bs=1 seek=39 conv=notrunc status=none

# No label, identified by its serial number alone.
new nolabel.img 720 -i 0BADF00D
put nolabel.img readme README.TXT
put nolabel.img photo PHOTO.BMP

for img in games letters backup nolabel; do cp "$work/$img.img" "$out/$img.img"; done
