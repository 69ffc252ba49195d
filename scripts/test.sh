#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test in the normal and in the
# sanitizer configuration. Fails when any build or test fails. Ends with the
# list of tests that failed once and passed on their second run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

# The names of the tests that passed only on their second run, read from the
# output of `ctest --repeat until-pass:2` in $1: every attempt ends in a line
# "[i/n ]Test #<number>: <name> ...<status>", where the dots pad the name
# (at least three) and <status> is "Passed" or names the failure.
second_run_passes() {
  awk '
    match($0, /Test +#[0-9]+: /) {
      head = substr($0, RSTART, RLENGTH)
      rest = substr($0, RSTART + RLENGTH)
      if (rest !~ / \.\.\./) next
      number = head
      gsub(/[^0-9]/, "", number)
      name = rest
      sub(/ \.\.\.+.*$/, "", name)
      status = rest
      sub(/^.* \.\.\.+/, "", status)
      if (status ~ /^ +Passed /) passed[number] = name
      else failed[number] = name
    }
    END {
      for (number in failed)
        if (number in passed) print "  " passed[number]
    }' "$1" | sort
}

summary=()
report() {
  echo
  echo "== Tests that passed only on their second run (a test that fails now and then is a fault):"
  local line
  for line in "${summary[@]}"; do
    echo "$line"
  done
}

# run_tests <build dir> <configuration name>
run_tests() {
  local dir=$1 name=$2 log status=0 flaky
  log=$root/$dir/Testing/test-command.log
  mkdir -p "$root/$dir/Testing"
  # Tests that draw need a display: give them a virtual one. Without -noreset
  # the server resets whenever its last client leaves, and a GUI test process
  # that connects during the reset aborts before its test starts. A failed test
  # still gets one more run; a test that fails twice fails the build, and the
  # tests that needed the second run are listed at the end.
  (cd "$root/$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2) 2>&1 | tee "$log" \
    || status=$?
  flaky=$(second_run_passes "$log")
  if [ -n "$flaky" ]; then
    summary+=("$name configuration:" "$flaky")
  else
    summary+=("$name configuration: none")
  fi
  if [ "$status" -ne 0 ]; then
    [ "$name" = normal ] && summary+=("sanitizer configuration: not run")
    report
    echo "== tests failed in the $name configuration"
    exit "$status"
  fi
}

echo "== normal configuration"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests build normal

echo "== sanitizer configuration (address, undefined)"
"$root/scripts/build.sh" build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-sanitize sanitizer
report
echo "== all tests passed in both configurations"
