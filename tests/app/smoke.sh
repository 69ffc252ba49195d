#!/usr/bin/env bash
# Starts corvane on the sample list the README's run command opens, under a
# display of its own, waits for its window, quits with Ctrl+Q, and checks
# that it ended cleanly and saved its window geometry.
# smoke.sh <corvane> <list file> <project root>
set -euo pipefail
program=$1
list=$2
root=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
files=()
while IFS= read -r name; do
  [ -n "$name" ] && files+=("$root/$name")
done < "$list"

cat > "$work/run.sh" <<'INNER'
#!/usr/bin/env bash
set -u
errors=$1; shift
"$@" 2> "$errors" &
pid=$!
# One search at a time, retried: a search walks every window, and Qt makes
# and drops short-lived ones at start-up; one gone between the listing and
# the query ends xdotool with an X error (BadWindow), so a single waiting
# search (--sync) fails now and then. At most 60 s, less if corvane ends.
window=
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window appeared" >&2
  kill "$pid"
  exit 1
fi
timeout 20 xdotool windowfocus --sync "$window"
xdotool key ctrl+q
# Bounded wait for the program to end.
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "corvane did not quit" >&2
  kill "$pid"
  exit 1
fi
wait "$pid"
INNER
chmod +x "$work/run.sh"

status=0
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$work/run.sh" "$work/stderr" "$program" "${files[@]}" || status=$?
cat "$work/stderr" >&2
if [ "$status" -ne 0 ]; then
  echo "corvane exited with status $status" >&2
  exit 1
fi
if grep -q "Exception raised:" "$work/stderr"; then
  echo "corvane reported an error" >&2
  exit 1
fi
settings=$XDG_CONFIG_HOME/Tavi/Corvane.conf
for key in size position; do
  if ! grep -q "^$key=" "$settings"; then
    echo "the window geometry ($key) was not saved in $settings" >&2
    exit 1
  fi
done
echo "corvane opened ${#files[@]} sample files and quit cleanly"
