#!/bin/sh
# Runs the throughput benchmark of two builds at the same time, each pinned to a core of its own,
# the cores swapped from round to round, and prints for each case the median frames/s of both and
# the median of the rounds' ratios (B / A), each build's best round and their ratio, and the same
# for the slowest level of each build. On a shared machine whose speed drifts from minute to
# minute, two builds that run at the same moment see the same drift, so their ratio holds still
# where figures taken one after the other do not.
#
#   bench/side_by_side.sh OLD_BUILD NEW_BUILD [ROUNDS [FILTER]]
#   bench/side_by_side.sh /tmp/old build-test-release 6 'BM_ReplayLevelFlight/(18|22)$'
#
# Each build folder must hold replay_throughput_bench; both play this source folder's corpus.
# The cores are HK_CORES (default "2 9"): two cores that nothing else is pinned to.
set -eu
[ $# -ge 2 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
a=$1
b=$2
rounds=${3:-6}
filter=${4:-BM_ReplayLevelFlight|BM_ReplayCorpus}
set -- ${HK_CORES:-2 9}
core1=$1
core2=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # build core out
  HK_SOURCE_DIR=$src taskset -c "$2" "$1/replay_throughput_bench" \
    --benchmark_filter="$filter" --benchmark_min_time=0.5 --benchmark_format=csv \
    >"$3" 2>/dev/null
}

round=1
while [ "$round" -le "$rounds" ]; do
  if [ $((round % 2)) -eq 0 ]; then ca=$core1 cb=$core2; else ca=$core2 cb=$core1; fi
  run "$a" "$ca" "$work/a.$round" &
  run "$b" "$cb" "$work/b.$round" &
  wait
  round=$((round + 1))
done

python3 - "$work" "$rounds" "$a" "$b" <<'EOF'
import csv, statistics, sys
work, rounds, name_a, name_b = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]

def counters(path):
    # Google Benchmark's CSV: a header line, then one line per case with its counters.
    with open(path) as f:
        lines = [l for l in f if l.startswith("name,") or l.startswith('"BM_')]
    return {row["name"]: float(row["frames/s"]) for row in csv.DictReader(lines)}

a = [counters(f"{work}/a.{r}") for r in range(1, rounds + 1)]
b = [counters(f"{work}/b.{r}") for r in range(1, rounds + 1)]
# Medians, the median of the rounds' ratios, and each build's best round: other work on the
# machine can only slow a run down, so the best rounds come nearest to what each build can do.
print(f"case | {name_a} frames/s | {name_b} frames/s | ratio | best of {name_a} | best of {name_b} | ratio")
for case in a[0]:
    fa = [x[case] for x in a]
    fb = [x[case] for x in b]
    ratio = statistics.median(y / x for x, y in zip(fa, fb))
    print(f"{case} | {statistics.median(fa):,.0f} | {statistics.median(fb):,.0f} | {ratio:.2f} | "
          f"{max(fa):,.0f} | {max(fb):,.0f} | {max(fb) / max(fa):.2f}")

# The slowest level of each build in each round, and the median of the rounds' ratios of the two.
levels = [case for case in a[0] if case.startswith("BM_ReplayLevelFlight/")]
if len(levels) > 1:
    def slowest(x):
        case = min(levels, key=lambda c: x[c])
        return case.split("/")[-1], x[case]
    sa = [slowest(x) for x in a]
    sb = [slowest(x) for x in b]
    ratio = statistics.median(y[1] / x[1] for x, y in zip(sa, sb))
    names = lambda s: "/".join(sorted({n for n, _ in s}, key=int))
    best_a = min(max(x[c] for x in a) for c in levels)
    best_b = min(max(x[c] for x in b) for c in levels)
    print(f"slowest level ({names(sa)} | {names(sb)}) | {statistics.median(f for _, f in sa):,.0f} | "
          f"{statistics.median(f for _, f in sb):,.0f} | {ratio:.2f} | {best_a:,.0f} | {best_b:,.0f} | "
          f"{best_b / best_a:.2f}")
EOF
