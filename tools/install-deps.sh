#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvel need.
# Packages already present are skipped; nothing is installed when all are there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libdsk4-dev libpng-dev zlib1g-dev libarchive-dev libbz2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hershey-fonts-data console-setup-linux
  xvfb xauth xdotool x11-utils libx11-dev clang-format
  dosfstools mtools libdsk-utils clang python3 util-linux zip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "quorvel: cannot install packages (not root, no sudo). Please install: ${missing[*]}" >&2
  exit 1
fi

echo "quorvel: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
