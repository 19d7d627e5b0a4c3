#!/usr/bin/env bash
# Does the stream decoder gain from other compiler flags? Builds the stream
# benchmark once per flag set given to the decoder's C file (the engine's own
# C++ keeps the build's -O2), then runs them in interleaved rounds, each run
# timing UnpackStream against liblzma in the same process. Prints, per flag
# set, the throughput ratio UnpackStream / liblzma (CPU time) as
# min / median / max over the rounds.
# Usage: bench/decoder_flags.sh STREAM.lzma [ROUNDS] [FLAGS ...]
#   e.g. bench/decoder_flags.sh build/content/soundtrack.lzma 7 "-O2" "-O3"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stream=$(realpath "$1")
rounds=${2:-7}
shift $(($# < 2 ? $# : 2))
flag_sets=("$@")
[ ${#flag_sets[@]} -gt 0 ] || flag_sets=("-O2" "-O3" "-O2 -funroll-loops")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cxx=(c++ -std=c++20 -O2 -g -DNDEBUG -I"$root" -DINTRO_SOUNDTRACK_STREAM="\"$stream\""
     -DINTRO_CONTENTPACK="\"contentpack\"")
"${cxx[@]}" -c "$root/bench/stream_decode_bench.cpp" -o "$work/bench.o"
"${cxx[@]}" -c "$root/resources/packed_stream.cpp" -o "$work/packed_stream.o"
"${cxx[@]}" -c "$root/resources/content_allocator.cpp" -o "$work/content_allocator.o"
"${cxx[@]}" -c "$root/tools/contentpack/lzma_pack.cpp" -o "$work/lzma_pack.o"
for i in "${!flag_sets[@]}"; do
    # shellcheck disable=SC2086 # a flag set is several words
    cc ${flag_sets[$i]} -g -DNDEBUG -w -c /usr/include/lzma/LzmaDec.c -o "$work/LzmaDec$i.o"
    c++ "$work"/{bench,packed_stream,content_allocator,lzma_pack}.o "$work/LzmaDec$i.o" -llzma \
        -o "$work/bench$i"
done

count=${#flag_sets[@]}
for ((round = 0; round < rounds; ++round)); do
    for ((k = 0; k < count; ++k)); do
        i=$(((k + round) % count))
        ratio=$("$work/bench$i" --no-synthetic --rounds 1 --decoders unpack,liblzma "$stream" |
                awk '/^    CPU/ { print $2 }')
        echo "$i $ratio" >>"$work/ratios"
    done
done

echo "UnpackStream / liblzma throughput ratio (CPU), $rounds rounds, min / median / max:"
for i in "${!flag_sets[@]}"; do
    awk -v i="$i" '$1 == i { print $2 }' "$work/ratios" | sort -g |
        awk -v flags="${flag_sets[$i]}" '{ v[NR] = $1 }
            END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                  printf "  %-24s %.3f / %.3f / %.3f\n", flags, v[1], m, v[NR] }'
done
