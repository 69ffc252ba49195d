#!/usr/bin/env bash
# Sets up the machine, builds Corvane and opens the viewer on the shipped sample shapes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x "$root/build/app/corvane" ]; then
  exec "$root/build/app/corvane" "$root"/samples/*
else
  echo "Built the libraries; the corvane program is not part of this build yet."
fi
