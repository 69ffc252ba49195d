#!/usr/bin/env bash
# Installs what Corvane needs to build and test on Debian 12. Run as root.
# Quick when everything is already there: apt-get is only called for what is missing.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qtbase5-dev libqt5opengl5-dev libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri
  libtiff-dev xvfb xauth ffmpeg xdotool
  # The locale sources the test command builds a decimal-comma locale from.
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
