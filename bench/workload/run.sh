#!/usr/bin/env bash
# The synthetic frame workload on our engine and in plain Box2D (and in LÖVE when it is
# installed), interleaved, each run pinned to one CPU; prints every run's JSON line and then the
# ratios of the medians to plain Box2D.
#   bench/workload/run.sh [BUILD_DIR]     RUNS=3 CPU=2 WL_MEASURED=18000 by default
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
runs="${RUNS:-3}"
cpu="${CPU:-2}"
love_run="${LOVE_WORKLOAD:-$here/../../../shared/peers/love-workload/run.sh}"  # the peer beside the repo

engines=(inkroll box2d)
command -v love >/dev/null 2>&1 && [ -x "$love_run" ] && engines+=(love)

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for ((i = 1; i <= runs; i++)); do
    for engine in "${engines[@]}"; do
        case "$engine" in
        inkroll) line="$(taskset -c "$cpu" "$build/inkroll_workload")" ;;
        box2d) line="$(taskset -c "$cpu" "$build/box2d_workload")" ;;
        love) line="$(WL_CPU="$cpu" "$love_run")" ;;
        esac
        echo "$line" | tee -a "$results"
    done
done

python3 - "$results" <<'PY'
import json, statistics, sys
runs = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
by = {}
for r in runs:
    by.setdefault(r["engine"], []).append(r)
def median(engine, key):
    return statistics.median(r[key] for r in by[engine])
print("| | mean us | p99 us | peak MB | gold | active | steps |")
print("|---|---|---|---|---|---|---|")
for e in by:
    print(f"| {e} | {median(e, 'mean_us'):.0f} | {median(e, 'p99_us'):.0f} | {median(e, 'peak_mem_kb') / 1024:.1f} "
          f"| {median(e, 'gold'):.0f} | {median(e, 'active_pickups'):.0f} | {median(e, 'physics_steps'):.0f} |")
for e in by:
    if e == "box2d":
        continue
    for peer in ("box2d", "love"):
        if peer in by and peer != e:
            print(f"{e} / {peer}: mean {median(e, 'mean_us') / median(peer, 'mean_us'):.2f}x, "
                  f"p99 {median(e, 'p99_us') / median(peer, 'p99_us'):.2f}x")
PY
