#!/usr/bin/env bash
# Sets up the machine, builds Corvane and opens the viewer on the shipped sample shapes,
# the files named in samples/samples.list (one per line, relative to samples/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
files=()
while IFS= read -r name; do
  [ -n "$name" ] && files+=("$root/samples/$name")
done < "$root/samples/samples.list"
exec "$root/build/app/corvane" "${files[@]}"
