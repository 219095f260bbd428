#!/usr/bin/env bash
# Refuses a back arrow in the house: a source file that includes a header of a layer its own
# layer does not link (directly or through the layers below), a library whose objects use a
# symbol that only a layer it does not link defines, and a header of an outside library (or
# of the system's POSIX interface) included outside the layers given it.
#
#   check-layers.sh LAYERS_FILE SOURCE_ROOT
#
# LAYERS_FILE has one line per layer, tab-separated: target, its static archive ("-" for none),
# the targets it links directly, the outside headers only it may include (shell patterns;
# POSIX stands for the system's headers), its own files relative to SOURCE_ROOT; the lists
# are space-separated. Prints one line per fault and exits 1 when there is any.
set -euo pipefail
layers=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A archive deps files owner allowed guards
order=()
tab=$'\t'
while IFS= read -r line; do
  # Split by hand: read would merge the tabs around an empty field.
  target=${line%%"$tab"*} line=${line#*"$tab"}
  lib=${line%%"$tab"*} line=${line#*"$tab"}
  on=${line%%"$tab"*} line=${line#*"$tab"}
  headers=${line%%"$tab"*} own=${line#*"$tab"}
  [ -n "$target" ] || continue
  order+=("$target")
  for h in $headers; do guards[$h]+=" $target"; done
  archive[$target]=$lib
  deps[$target]=$on
  files[$target]=$own
  for f in $own; do
    case $f in *.h) owner[$f]=$target ;; esac
  done
done <"$layers"

# The layers a target may use: itself and every layer it reaches through its links.
closure() {
  local seen=" $1 " todo=($1) t d
  while [ ${#todo[@]} -gt 0 ]; do
    t=${todo[0]}
    todo=("${todo[@]:1}")
    for d in ${deps[$t]:-}; do
      case $seen in *" $d "*) ;; *) seen+="$d " todo+=("$d") ;; esac
    done
  done
  echo "$seen"
}
for t in "${order[@]}"; do allowed[$t]=$(closure "$t"); done

status=0

# Includes: a quoted one that names a header of a layer must name one the including layer
# links; an angle one that a layer's guard pattern matches must be one of the including
# layer's own outside headers.
posix='unistd.h fcntl.h dlfcn.h signal.h poll.h dirent.h pwd.h grp.h termios.h spawn.h sched.h sys/*'
guarded_by() {
  local header=$1 pattern p
  for pattern in "${!guards[@]}"; do
    if [ "$pattern" = POSIX ]; then
      for p in $posix; do
        # shellcheck disable=SC2254
        case $header in $p) echo "$pattern" && return ;; esac
      done
    else
      # shellcheck disable=SC2254
      case $header in $pattern) echo "$pattern" && return ;; esac
    fi
  done
}
for t in "${order[@]}"; do
  for f in ${files[$t]}; do
    while IFS=: read -r line kind header; do
      if [ "$kind" = '"' ]; then
        o=${owner[$header]:-}
        case "${o:-none} ${allowed[$t]}" in none*|"$o "*" $o "*) continue ;; esac
        echo "$f:$line: includes $header: $t does not link $o"
      else
        pattern=$(guarded_by "$header")
        [ -n "$pattern" ] || continue
        case "${guards[$pattern]} " in *" $t "*) continue ;; esac
        echo "$f:$line: includes <$header>, which only${guards[$pattern]} may include"
      fi
      status=1
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root/$f" |
      sed -E 's/^([0-9]+):[^"<]*(["<])([^">]*)[">].*/\1:\2:\3/' || true)
  done
done

# Symbols: what each archive defines (strongly: inline functions and template instances are
# weak and defined wherever they are used) and what it leaves to others.
for t in "${order[@]}"; do
  lib=${archive[$t]}
  [ "$lib" != "-" ] || continue
  nm -g --format=posix "$lib" 2>/dev/null | awk -v t="$t" -v out="$work" '
    NF >= 2 && $1 !~ /:$/ && $1 !~ /\]$/ {
      if ($2 == "U" || $2 == "w" || $2 == "v") print $1 > (out "/" t ".undef")
      else if ($2 != "W" && $2 != "V") print $1 > (out "/" t ".def")
      else print $1 > (out "/" t ".weak")
    }'
  for kind in undef def weak; do
    touch "$work/$t.$kind"
    sort -u -o "$work/$t.$kind" "$work/$t.$kind"
  done
  # A symbol an object leaves undefined and another object of the same archive defines is
  # the archive's own.
  sort -u "$work/$t.def" "$work/$t.weak" | comm -23 "$work/$t.undef" - >"$work/$t.needs"
  awk -v t="$t" '{ print $1 "\t" t }' "$work/$t.def" >>"$work/defined-by"
done
touch "$work/defined-by"
for t in "${order[@]}"; do
  [ -f "$work/$t.needs" ] || continue
  while IFS=$'\t' read -r sym by; do
    case ${allowed[$t]} in
      *" $by "*) ;;
      *)
        echo "$t uses $(c++filt "$sym") of $by, which it does not link"
        status=1
        ;;
    esac
  done < <(awk 'NR == FNR { need[$1] = 1; next } ($1 in need)' "$work/$t.needs" "$work/defined-by")
done

exit $status
