#!/bin/sh
# The headless corpus throughput of a build, with the probe log off, as a ratio to the build
# from just before the probe log came in: both replay benchmarks play the same replay corpus
# (BM_ReplayCorpus), in rounds that take turns, and the median of the rounds' ratios is the
# figure (target: at least 0.98).
#
#   bench/throughput_ratio.sh BUILD [BASE_BUILD]
#
# Without BASE_BUILD the source of the commit before the one that added the probe log (then at
# src/platform/probe_log.hpp) is taken
# from git and its benchmark built in a scratch folder.
set -eu
new=$(cd "$1" && pwd)
base=${2:-}
src=$(cd "$(dirname "$0")/.." && pwd)
rounds=${HK_RATIO_ROUNDS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$base" ]; then
  added=$(git -C "$src" log --diff-filter=A --format=%H -- src/platform/probe_log.hpp | tail -n 1)
  if [ -z "$added" ] || ! git -C "$src" cat-file -e "$added^" 2>/dev/null; then
    echo "throughput ratio: no history before the probe log here (a shallow clone?); skipped"
    exit 0
  fi
  mkdir "$work/src"
  git -C "$src" archive "$added^" | tar -x -C "$work/src"
  cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DHK_BUILD_TESTS=OFF \
    -DHK_BUILD_TOOLS=OFF -DHK_WITH_SDL=OFF >/dev/null
  cmake --build "$work/build" -j"${HK_JOBS:-$(nproc)}" --target replay_throughput_bench >/dev/null
  base=$work/build
fi
base=$(cd "$base" && pwd)

# Both play this source folder's corpus.
export HK_SOURCE_DIR="$src"
i=0
while [ "$i" -lt "$rounds" ]; do
  for who in base new; do
    eval dir=\$$who
    "$dir/replay_throughput_bench" --benchmark_filter='BM_ReplayCorpus$' \
      --benchmark_min_time=1 --benchmark_format=json >"$work/$who.$i.json" 2>/dev/null
  done
  i=$((i + 1))
done

python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def rate(name):
    data = json.load(open(name))
    return [b["frames/s"] for b in data["benchmarks"] if b["name"] == "BM_ReplayCorpus"][0]
base = [rate("%s/base.%d.json" % (work, i)) for i in range(rounds)]
new = [rate("%s/new.%d.json" % (work, i)) for i in range(rounds)]
ratio = statistics.median(n / b for n, b in zip(new, base))
print("headless corpus throughput, probe log off: %.0f frames/s, before the probe log %.0f "
      "frames/s: ratio %.3f (median of %d rounds; target >= 0.98)"
      % (statistics.median(new), statistics.median(base), ratio, rounds))
PY
