#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test in the normal and in the
# sanitizer (address, undefined) configuration, and the concurrency tests under
# ThreadSanitizer. Fails when any build or test fails. Ends with the list of
# tests that failed once and passed on their second run, and of those skipped.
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

# The names of the tests that were skipped, from the same output: their
# status reads "***Skipped" or "Not Run (Disabled)".
skipped_tests() {
  awk '
    match($0, /Test +#[0-9]+: /) {
      rest = substr($0, RSTART + RLENGTH)
      if (rest !~ / \.\.\.+ *(\*\*\*)?(Skipped|Not Run \(Disabled\))/) next
      name = rest
      sub(/ \.\.\.+.*$/, "", name)
      print "  " name
    }' "$1" | sort -u
}

configurations=(normal sanitizer thread)
summary=()
skips=()
report() {
  echo
  echo "== Tests that passed only on their second run (a test that fails now and then is a fault):"
  local line
  for line in "${summary[@]}"; do
    echo "$line"
  done
  echo "== Tests skipped (each is a check this run did not make):"
  for line in "${skips[@]}"; do
    echo "$line"
  done
}

# A locale with a decimal comma for the tests that check the files we write
# do not follow it. Made into the build tree and reached through LOCPATH, so
# the machine's own locales stay as they were.
locales=$root/build/locale
if [ ! -f "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || [ -f "$locales/de_DE.UTF-8/LC_NUMERIC" ]
fi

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
  (cd "$root/$dir" && LOCPATH="$locales" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2) 2>&1 | tee "$log" \
    || status=$?
  flaky=$(second_run_passes "$log")
  if [ -n "$flaky" ]; then
    summary+=("$name configuration:" "$flaky")
  else
    summary+=("$name configuration: none")
  fi
  skipped=$(skipped_tests "$log")
  if [ -n "$skipped" ]; then
    skips+=("$name configuration:" "$skipped")
  else
    skips+=("$name configuration: none")
  fi
  if [ "$status" -ne 0 ]; then
    local later=false configuration
    for configuration in "${configurations[@]}"; do
      if $later; then
        summary+=("$configuration configuration: not run")
        skips+=("$configuration configuration: not run")
      fi
      [ "$configuration" = "$name" ] && later=true
    done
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
# The runtime's record of dynamic TLS (blocks of libraries loaded at run
# time: Mesa's drivers) can hold a range that is no memory at all; the leak
# check then crashes scanning it, in a test that passed. Our code is linked
# in, so its thread-local data is static TLS, which the check still scans.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-sanitize sanitizer

# Only the libraries below the painters and the concurrency tests: the
# configuration defines nothing else to build or run. Any report fails.
echo "== thread configuration (ThreadSanitizer, concurrency tests)"
"$root/scripts/build.sh" build-tsan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_TSAN=ON -DCORVANE_BENCHMARKS=OFF -- corvane_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_tests build-tsan thread
report
echo "== all tests passed in every configuration"
