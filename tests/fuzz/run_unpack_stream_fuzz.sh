#!/usr/bin/env bash
# Seeds a corpus with real streams (the packer's, and xz's with other models
# and unstated sizes) and runs the fuzz target for a bounded time.
# usage: run_unpack_stream_fuzz.sh FUZZER CONTENTPACK WORKDIR SECONDS
set -euo pipefail
fuzzer=$1
contentpack=$2
work=$3
seconds=$4
mkdir -p "$work/corpus" "$work/artifacts"
cd "$work"

seq 1 3000 >text.bin
head -c 2000 /dev/zero >zeros.bin
printf '\xff\xff\xff\xff' >pixel.bin
head -c 5000 /dev/urandom >noise.bin
# seed NAME MODE CAPACITY STREAM: mode byte, 16-bit capacity, the stream.
seed() {
    { printf "\\x$(printf %02x "$2")\\x$(printf %02x $(($3 & 255)))\\x$(printf %02x $(($3 >> 8)))"; cat "$4"; } \
        >"corpus/$1"
}
for f in text zeros pixel noise; do
    "$contentpack" pack $f.bin $f.lzma
    size=$(stat -c %s $f.bin)
    seed "$f-given" 1 "$size" $f.lzma
    seed "$f-new-short" 0 $((size / 2)) $f.lzma
done
for model in lc=0,lp=2,pb=1,dict=4KiB lc=4,lp=0,pb=4,dict=64KiB; do
    xz --format=lzma --lzma1="$model" -c text.bin >xz.lzma
    seed "xz-$model" 1 20000 xz.lzma
done

"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 corpus 2>fuzz.log || { tail -40 fuzz.log; exit 1; }
grep -E "^stat::number_of_executed_units|^stat::new_units_added" fuzz.log
