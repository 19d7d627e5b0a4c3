#!/usr/bin/env bash
# The built soundtrack: the rendered PCM has exactly the playback buffer's
# size, it is the content's first stream, and that stream decodes with the
# engine's own unpacking back to the same bytes.
# Usage: soundtrack_stream_test.sh CONTENTPACK MANIFEST SOUNDTRACK_PCM SOUNDTRACK_LZMA OUTPUT_DIR
set -euo pipefail
contentpack=$1
manifest=$2
pcm=$3
packed=$4
out=$5
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
mkdir -p "$out"

[ "$(stat -c %s "$pcm")" = 39393212 ] || fail "soundtrack.pcm has $(stat -c %s "$pcm") bytes"
first=$(head -n1 "$manifest" | cut -f1)
[ "$first" = SoundtrackStream ] || fail "the content's first stream is $first"
embedded=$(head -n1 "$manifest" | cut -f3)
cmp "$embedded" "$packed" || fail "soundtrack.lzma is not the embedded stream"
# Properties 0x5D, a 32 KiB dictionary, and the exact size in the header.
header=$(head -c 13 "$packed" | od -An -tx1 | tr -d ' \n')
[ "$header" = 5d00800000bc17590200000000 ] || fail "stream header $header"
"$contentpack" unpack "$packed" "$out/soundtrack.pcm"
cmp "$out/soundtrack.pcm" "$pcm" || fail "the stream does not decode to the rendered soundtrack"
rm -f "$out/soundtrack.pcm"
echo "soundtrack stream test passed"
