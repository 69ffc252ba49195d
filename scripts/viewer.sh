#!/usr/bin/env bash
# Sets up the machine, builds the corvane program and opens the viewer on the shipped sample shapes:
# the files named in samples/list.txt, one path relative to the project root per line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The program alone: the tests and benchmarks are the test command's to build.
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- corvane
files=()
while IFS= read -r name; do
  [ -n "$name" ] && files+=("$root/$name")
done < "$root/samples/list.txt"
exec "$root/build/app/corvane" "${files[@]}"
