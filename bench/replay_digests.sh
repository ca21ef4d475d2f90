#!/bin/sh
# Digests of the final screen and state of every replay, to show that a change for speed leaves
# every pixel and every field as it was. Plays each script headless through the program in a
# scratch folder with a copy of data/taxi.top and prints one line per script:
#   NAME  SHA-256 of the screen dump  SHA-256 of the state dump  exit status  PRESENTS DIGEST
# The last two come from the build's present_digest tool (next to the program; "-" without it):
# the number of presents and one digest of the whole surface folded in at every present, so
# that not only the final picture but every picture shown along the way is compared.
# Scripts: tests/replays, tests/e2e/scripts, and the same synthetic flights that the throughput
# benchmark flies (one long flight on level 1 and a flight on each level).
#
#   bench/replay_digests.sh BUILD/holvikiituri > before.txt
#   ... change, rebuild ...
#   bench/replay_digests.sh BUILD/holvikiituri > after.txt && cmp before.txt after.txt
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
digest_tool=$(dirname "$bin")/present_digest
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/flights"

python3 - "$work/flights" <<'EOF'
import sys
out = sys.argv[1]
passwords = ["mopel01", "varik02", "lounu03", "peton04", "hirma05", "tukal06", "vesko07",
             "nirpa08", "halvo09", "ropsu10", "kemba11", "tilpo12", "gurma13", "solja14",
             "pakri15", "venho16", "jorma17", "kiulu18", "mepsi19", "rullo20", "hanki21",
             "tosma22", "viljo23", "lumpa24", "parsu25"]
side = ["right", "left", "left", "right"]
t = "idle 2\nkey space\nidle 2\nkey space\nidle 50\n"
done, c = 50, 0
while done < 100000:
    t += "key up\nidle 49\nkey %s\nidle 49\n" % side[c % 4]
    c += 1
    done += 100
open(out + "/long_flight.script", "w").write(t)
for level in range(1, 26):
    t = ("key up 2\nkey space\ntext %s\nkey enter\nkey up 3\nkey space\nidle 1\nkey space\n"
         "idle 50\n" % passwords[level - 1])
    done, c = 50, 0
    while done < 20000:
        t += "key up\nidle 24\nkey %s\nidle 23\nkey space 2\nkey enter\nidle 48\n" % side[c % 4]
        c += 1
        done += 100
    open(out + "/level_%02d.script" % level, "w").write(t)
EOF

for script in "$src"/tests/replays/*.script "$src"/tests/e2e/scripts/*.script "$work"/flights/*.script; do
  [ -f "$script" ] || continue
  run="$work/run"
  rm -rf "$run" && mkdir "$run" && cp "$src/data/taxi.top" "$run/"
  status=0
  (cd "$run" && "$bin" --headless --play "$script" --dump-screen screen.png --dump-state state.json \
    >/dev/null 2>&1) || status=$?
  screen=$(sha256sum "$run/screen.png" 2>/dev/null | cut -c1-64 || true)
  state=$(sha256sum "$run/state.json" 2>/dev/null | cut -c1-64 || true)
  presents="- -"
  if [ -x "$digest_tool" ]; then
    rm -rf "$run" && mkdir "$run" && cp "$src/data/taxi.top" "$run/"
    presents=$(cd "$run" && "$digest_tool" "$script" 2>/dev/null) || true
  fi
  printf '%s %s %s %s %s\n' "$(basename "$(dirname "$script")")/$(basename "$script")" \
    "${screen:--}" "${state:--}" "$status" "${presents:-- -}"
done
