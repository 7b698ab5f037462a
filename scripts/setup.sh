#!/usr/bin/env bash
# Installs the Debian packages Plexor builds with, only those that are missing.
# --with-clang also installs clang and its libFuzzer, which only
# scripts/fuzz.sh needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  libpugixml-dev libcurl4-openssl-dev libmodbus-dev libinih-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxcb1-dev
  python3-pymodbus python3-serial-asyncio python3-can can-utils
  dpkg-dev file
)
for arg in "$@"; do
  case "$arg" in
    --with-clang) packages+=(clang libclang-rt-dev) ;;
    *) echo "usage: bash scripts/setup.sh [--with-clang]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
