#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test in the normal and in the
# sanitizer configuration. Fails when any build or test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

run_tests() {
  local dir=$1
  # Tests that draw need a display: give them a virtual one. Without -noreset
  # the server resets whenever its last client leaves, and a GUI test process
  # that connects during the reset aborts before its test starts. A failed test
  # still gets one more run; a test that fails twice fails the build, and
  # ctest's output shows every failed first run.
  (cd "$root/$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2)
}

echo "== normal configuration"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests build

echo "== sanitizer configuration (address, undefined)"
"$root/scripts/build.sh" build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-sanitize
echo "== all tests passed in both configurations"
