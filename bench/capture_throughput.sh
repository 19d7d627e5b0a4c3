#!/usr/bin/env bash
# Capture throughput against rendering alone: the same frames of one section,
# once encoded into a video and once only rendered (each frame finished with
# glFinish), in interleaved runs at two picture sizes. Prints each run's
# frames per second over the range (loading and history excluded), then per
# size the median and spread of both and of their ratio.
# Usage: bench/capture_throughput.sh CAPTURE [RUNS] [FROM_TICK TO_TICK FPS]
set -euo pipefail
capture=$1
runs=${2:-5}
from=${3:-600}
to=${4:-1200}
fps=${5:-30}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export EGL_PLATFORM=surfaceless

fps_of() { sed -n 's/.* fps=\([0-9.]*\).*/\1/p'; }

summary() {
    python3 -c '
import statistics, sys
name, values = sys.argv[1], [float(v) for v in sys.argv[2:]]
print("%-22s median %7.3f  min %7.3f  max %7.3f  (n=%d)" % (name, statistics.median(values), min(values), max(values), len(values)))' "$@"
}

for size in 320x180 640x360; do
    captured=()
    rendered=()
    ratios=()
    for run in $(seq 1 "$runs"); do
        c=$("$capture" --size "$size" --fps "$fps" --from "$from" --to "$to" --timing "$out/run.mp4" | fps_of)
        r=$("$capture" --size "$size" --fps "$fps" --from "$from" --to "$to" --timing --render-only | fps_of)
        echo "$size run $run: capture $c fps, render only $r fps"
        captured+=("$c")
        rendered+=("$r")
        ratios+=("$(python3 -c "print($c / $r)")")
    done
    summary "$size capture fps" "${captured[@]}"
    summary "$size render-only fps" "${rendered[@]}"
    summary "$size ratio" "${ratios[@]}"
done
