#!/usr/bin/env bash
# Configures and builds one configuration:
#   scripts/build.sh <build-dir> [cmake options...] [-- target...]
# Without targets everything is built (every library, program, test and
# benchmark); with them, only those targets and what they need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}; shift || true
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
jobs=$(nproc)
cmake -S "$root" -B "$root/$dir" -G Ninja ${options[@]+"${options[@]}"} >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$root/$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$root/$dir" -j "$jobs"
fi
