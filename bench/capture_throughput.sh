#!/usr/bin/env bash
# Capture throughput against rendering alone: the same frames of one section,
# once encoded into a video and once only rendered (no read-back, the frames
# paced as a capture paces them), in interleaved runs at two picture sizes.
# Prints each run's frames per second over the range (loading and history
# excluded) and CPU milliseconds per frame (all threads), then per size the
# median and spread of each and of the ratios. On a shared machine the CPU
# figure is the steadier one.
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

field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }

summary() {
    python3 -c '
import statistics, sys
name, values = sys.argv[1], [float(v) for v in sys.argv[2:]]
print("%-22s median %7.3f  min %7.3f  max %7.3f  (n=%d)" % (name, statistics.median(values), min(values), max(values), len(values)))' "$@"
}

for size in 320x180 640x360; do
    cfps=() rfps=() ccpu=() rcpu=() fps_ratio=() cpu_ratio=()
    for run in $(seq 1 "$runs"); do
        c=$("$capture" --size "$size" --fps "$fps" --from "$from" --to "$to" --timing "$out/run.mp4")
        r=$("$capture" --size "$size" --fps "$fps" --from "$from" --to "$to" --timing --render-only)
        cf=$(echo "$c" | field fps) rf=$(echo "$r" | field fps)
        cc=$(echo "$c" | field cpu_ms_per_frame) rc=$(echo "$r" | field cpu_ms_per_frame)
        echo "$size run $run: capture $cf fps $cc cpu ms/frame; render only $rf fps $rc cpu ms/frame"
        cfps+=("$cf") rfps+=("$rf") ccpu+=("$cc") rcpu+=("$rc")
        fps_ratio+=("$(python3 -c "print($cf / $rf)")")
        cpu_ratio+=("$(python3 -c "print($rc / $cc)")")
    done
    summary "$size capture fps" "${cfps[@]}"
    summary "$size render-only fps" "${rfps[@]}"
    summary "$size fps ratio c/r" "${fps_ratio[@]}"
    summary "$size capture cpu ms" "${ccpu[@]}"
    summary "$size render cpu ms" "${rcpu[@]}"
    summary "$size cpu ratio r/c" "${cpu_ratio[@]}"
done
