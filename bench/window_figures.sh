#!/bin/sh
# Figures of the window build, measured on a virtual X display (software rendering, SDL's dummy
# audio driver unless SDL_AUDIODRIVER says otherwise):
#  - processor time while a replay plays at slow-down 0 (on the present path the game picks,
#    and again with the GL renderer forced by HOLVIKIITURI_PRESENT=gpu), and while the main
#    menu waits, read from /proc/PID/stat over a 10-second window;
#  - key-to-present latency, from the window_latency program;
#  - start-up time to the first drawn menu: the wall time of a whole run that starts, draws the
#    menu, takes "Lopetus" and ends (an upper bound; best of five runs).
# Usage: bench/window_figures.sh BUILD_DIR
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game=$build/holvikiituri
latency=$build/tests/sdl/window_latency

if [ -z "${HK_FIGURES_INSIDE:-}" ]; then
  HK_FIGURES_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/data/taxi.top" taxi.top
tick=$(getconf CLK_TCK)

# Processor ticks (user + system) used so far by process $1.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core used by process $1 over $2 seconds.
cpu_percent() {
  a=$(cpu_ticks "$1")
  sleep "$2"
  b=$(cpu_ticks "$1")
  awk -v d=$((b - a)) -v t="$tick" -v s="$2" 'BEGIN { printf "%.2f", 100 * d / (t * s) }'
}

# From the menu into play and 30 seconds of frames (7500 frames of 4 ms).
printf 'clock 1000\nkey space\nkey space\nidle 7500\n' >play.hk
"$game" --play play.hk &
pid=$!
sleep 3
echo "replay at slow-down 0: $(cpu_percent $pid 10) % of one core"
kill -TERM $pid
wait $pid

HOLVIKIITURI_PRESENT=gpu "$game" --play play.hk &
pid=$!
sleep 3
echo "replay at slow-down 0, GL renderer forced: $(cpu_percent $pid 10) % of one core"
kill -TERM $pid
wait $pid

printf 'clock 1000\n' >menu.hk
"$game" --play menu.hk &
pid=$!
sleep 3
echo "main menu waiting: $(cpu_percent $pid 10) % of one core"
kill -TERM $pid
wait $pid

[ -x "$latency" ] && "$latency" 200

printf 'clock 1000\nkey up\nkey space\n' >quit.hk
best=
for i in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$game" --mute --play quit.hk
  t1=$(date +%s%N)
  ms=$(((t1 - t0) / 1000000))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start, first menu, Lopetus and end: $best ms (best of 5)"
