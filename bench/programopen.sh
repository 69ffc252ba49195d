#!/usr/bin/env bash
# Opens a generated closed mesh of 1,000,000 triangles (a latitude-longitude
# sphere with its normals, as a ".tm" file) in the built corvane under Xvfb,
# and prints the time from the start of the process to its final picture and
# its peak resident memory, beside the same for corvane with no file.
#
# Usage: bench/programopen.sh [path/to/corvane]   (default build/app/corvane)
#
# How the final picture is found, without anything added to the program:
# Xvfb keeps its screen in a memory-mapped file (-fbdir). A watcher reads
# the empty screen before the program may start, then reads it every 10 ms and notes when the screen
# changed, counting only changes that touch more than 40 of its 1024 rows,
# so that a blinking text cursor or a list highlight does not count while a
# new frame of the canvas does. Once the screen has not changed that much
# for 4 s, the last such change is the final picture; its time, taken from
# the moment the process was started (the shell records it just before it
# becomes /usr/bin/time, which starts corvane), is printed, and corvane is
# ended. The peak memory is the "Maximum resident set size" of
# /usr/bin/time -v. The share of the final screen in the mesh's red shows
# that the picture holds the mesh. The settings go to a fresh directory, so the window
# opens at its default size with the default scaling, and no side file
# (colours, parameters) lies beside the mesh, as with a new user's file.
# The 10 ms polling makes the times at most about 10 ms late.
set -euo pipefail

corvane=$(realpath "${1:-build/app/corvane}")
[[ -x $corvane ]] || { echo "no corvane at $corvane" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/corvane-programopen.XXXXXX)
trap 'rm -rf "$work"' EXIT
mesh=$work/sphere.tm

# The same sphere as bench/meshopen_bench.cpp: 1000 segments, 501 rings.
python3 - "$mesh" <<'EOF'
import math, struct, sys
s, r = 1000, 501
n = 2 + s * (r - 1)
def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]
xyz = [(0.0, 0.0, 1.0)]
for ring in range(1, r):
    theta = math.pi * ring / r
    for k in range(s):
        phi = 2 * math.pi * k / s
        xyz.append((math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta)))
xyz.append((0.0, 0.0, -1.0))
coordinates = ''.join('%g %g %g\n' % (f32(x), f32(y), f32(z)) for x, y, z in xyz)
at = lambda ring, k: 1 + (ring - 1) * s + (k % s)
lines = ['%d %d %d\n' % (0, at(1, k), at(1, k + 1)) for k in range(s)]
for ring in range(1, r - 1):
    for k in range(s):
        lines.append('%d %d %d\n' % (at(ring, k), at(ring + 1, k), at(ring + 1, k + 1)))
        lines.append('%d %d %d\n' % (at(ring, k), at(ring + 1, k + 1), at(ring, k + 1)))
lines += ['%d %d %d\n' % (n - 1, at(r - 1, k + 1), at(r - 1, k)) for k in range(s)]
with open(sys.argv[1], 'w') as out:
    out.write('# 8\n# 3\n# %d\n' % n)
    out.write(coordinates)
    out.write('# %d\n' % len(lines))
    out.writelines(lines)
    out.write('# 1\n')
    out.write(coordinates)
EOF

# Prints "<seconds to final picture> <peak KiB>" for one run of corvane with
# the given arguments.
run() {
  local run=$work/run.$1
  shift
  mkdir -p "$run/fb" "$run/config"
  python3 - "$run" <<'EOF' &
import os, sys, time, zlib
run = sys.argv[1]
screen = os.path.join(run, 'fb', 'Xvfb_screen0')
rows, quiet, limit = 1024, 4.0, 180.0
start_file = os.path.join(run, 'start')
began = time.time()
previous, last_change = None, None
while time.time() - began < limit:
    time.sleep(0.01)
    if not os.path.exists(screen):
        continue
    with open(screen, 'rb') as f:
        data = f.read()
    now = time.time()
    header = int.from_bytes(data[0:4], 'big')
    ncolors = int.from_bytes(data[76:80], 'big')
    pixels = data[header + 12 * ncolors:]
    width = len(pixels) // rows
    current = [zlib.crc32(pixels[i * width:(i + 1) * width]) for i in range(rows)]
    if previous is not None:
        changed = sum(1 for a, b in zip(previous, current) if a != b)
        if changed > 40:
            last_change = now
    if previous is None:
        # The empty screen is known: the program may start.
        open(os.path.join(run, 'ready'), 'w').close()
    previous = current
    if last_change is not None and now - last_change > quiet:
        break
with open(start_file) as f:
    started = float(f.read())
# The share of the final screen in the mesh's colour (red, lit), on every
# fourth pixel of every fourth row: the proof that the picture shows it.
red = total = 0
for y in range(0, rows, 4):
    line = pixels[y * width:(y + 1) * width]
    for x in range(0, width // 4, 4):
        b, g, r = line[4 * x], line[4 * x + 1], line[4 * x + 2]
        total += 1
        if r > 100 and r > 2 * g and r > 2 * b:
            red += 1
with open(os.path.join(run, 'final'), 'w') as f:
    f.write('%.3f %.1f\n' % ((last_change - started) if last_change else -1, 100.0 * red / total))
EOF
  local watcher=$!
  XDG_CONFIG_HOME=$run/config xvfb-run -a -s "-screen 0 1280x1024x24 -fbdir $run/fb" \
    sh -c 'until [ -e "$0/ready" ]; do sleep 0.01; done
           echo $$ > "$0/pid"; date +%s.%N > "$0/start"; exec /usr/bin/time -v -o "$0/time" "$@"' \
    "$run" "$corvane" "$@" >"$run/out" 2>&1 &
  local xvfb=$!
  wait "$watcher"
  # /usr/bin/time's only child is corvane: end it by its id, so that time
  # reports.
  local timer child
  timer=$(cat "$run/pid")
  child=$(cat "/proc/$timer/task/$timer/children" 2>/dev/null || true)
  [[ -n $child ]] && kill $child 2>/dev/null || true
  wait "$xvfb" || true
  local peak
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$run/time")
  echo "$(cat "$run/final") $peak"
}

read -r empty_time empty_red empty_peak < <(run empty)
read -r mesh_time mesh_red mesh_peak < <(run mesh "$mesh")
triangles=1000000
printf '%-28s %10s %12s %14s\n' "" "final (s)" "peak (MiB)" "red screen (%)"
printf '%-28s %10.2f %12.1f %14.1f\n' "corvane with no file" "$empty_time" "$(echo "$empty_peak/1024" | bc -l)" \
  "$empty_red"
printf '%-28s %10.2f %12.1f %14.1f\n' "corvane sphere.tm (1M tri)" "$mesh_time" "$(echo "$mesh_peak/1024" | bc -l)" \
  "$mesh_red"
printf 'the mesh costs %.2f s and %.0f bytes per triangle\n' "$(echo "$mesh_time-$empty_time" | bc -l)" \
  "$(echo "($mesh_peak-$empty_peak)*1024/$triangles" | bc -l)"
