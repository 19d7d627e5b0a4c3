#!/usr/bin/env bash
# contentpack as a content author uses it: round trips, streams written by
# xz --format=lzma with other models and windows, hostile streams, list.
# usage: contentpack_test.sh CONTENTPACK WORKDIR
set -uo pipefail
cp=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run EXPECTED_EXIT PATTERN args...: runs contentpack, checks its exit code and
# that stderr matches PATTERN (empty pattern: stderr must be empty).
run() {
    local want=$1 pattern=$2 got
    shift 2
    "$cp" "$@" >out.txt 2>err.txt
    got=$?
    [ "$got" -eq "$want" ] || fail "contentpack $*: exit $got, wanted $want ($(cat err.txt))"
    if [ -z "$pattern" ]; then
        [ ! -s err.txt ] || fail "contentpack $*: unexpected message: $(cat err.txt)"
    else
        grep -q -- "$pattern" err.txt || fail "contentpack $*: message '$(cat err.txt)' lacks '$pattern'"
        [ "$want" -ne 1 ] || [ "$(wc -l <err.txt)" -eq 1 ] || fail "contentpack $*: message is not one line"
    fi
}

size_of() { stat -c %s "$1"; }

# header_size FILE BYTES: writes the 64-bit little-endian unpacked size into a stream.
header_size() {
    python3 -c 'import struct,sys; f=open(sys.argv[1],"r+b"); f.seek(5); f.write(struct.pack("<Q", int(sys.argv[2])))' "$1" "$2"
}

seq 1 60000 >data.txt
head -c 50000 /dev/urandom >noise.bin
cat data.txt noise.bin data.txt >mixed.bin
: >empty.bin

# Round trips through pack and unpack.
for f in data.txt noise.bin mixed.bin empty.bin; do
    run 0 "" pack "$f" "$f.lzma"
    [ "$(head -c 5 "$f.lzma" | od -An -tx1 | tr -d ' ')" = 5d00800000 ] || fail "$f: header is not 5d 00800000"
    run 0 "" unpack "$f.lzma" "$f.out"
    cmp -s "$f" "$f.out" || fail "$f: round trip differs"
    xz --format=lzma -dc "$f.lzma" | cmp -s - "$f" || fail "$f: xz decodes the packed stream differently"
done

# Streams from xz with other models and windows decode to what xz decodes.
for model in lc=3,lp=0,pb=2,dict=32KiB lc=0,lp=0,pb=0,dict=4KiB lc=4,lp=0,pb=4,dict=1MiB \
    lc=0,lp=4,pb=0,dict=64KiB lc=1,lp=3,pb=3,dict=100000 lc=2,lp=2,pb=1,dict=16MiB; do
    xz --format=lzma --lzma1="$model" -c mixed.bin >xz.lzma
    xz --format=lzma -dc xz.lzma >xz.ref
    bytes=$(size_of xz.ref)
    # Size not stated: decoded into the capacity, and reported as such.
    run 1 "size not stated" unpack xz.lzma xz.out --capacity "$bytes"
    cmp -s xz.out xz.ref || fail "$model: unstated-size stream decodes differently from xz"
    header_size xz.lzma "$bytes"
    run 0 "" unpack xz.lzma xz.out
    cmp -s xz.out xz.ref || fail "$model: stated-size stream decodes differently from xz"
done

# Hostile streams: reported in one line, nothing written past the capacity.
cp data.txt.lzma bad.lzma
printf '\xe1' | dd of=bad.lzma conv=notrunc status=none
run 1 "header refused" unpack bad.lzma bad.out
[ "$(size_of bad.out)" -eq 0 ] || fail "refused header without --capacity wrote bytes"
run 1 "header refused" unpack bad.lzma bad.out --capacity 64
[ "$(size_of bad.out)" -eq 64 ] && [ -z "$(tr -d '\0' <bad.out)" ] || fail "refused header touched the destination"

head -c 9 data.txt.lzma >short.lzma
run 1 "shorter than its 13-byte header" unpack short.lzma short.out --capacity 16

cp data.txt.lzma big.lzma
header_size big.lzma $((1 << 40))
run 2 "give --capacity" unpack big.lzma big.out
run 1 "larger than the capacity" unpack big.lzma big.out --capacity 1000
[ "$(size_of big.out)" -eq 1000 ] || fail "oversized stream: output is not the capacity"
cmp -s big.out <(head -c 1000 data.txt) || fail "oversized stream: prefix differs"
header_size big.lzma 18446744073709551615
run 1 "size not stated" unpack big.lzma big.out --capacity 777
[ "$(size_of big.out)" -eq 777 ] || fail "unstated size: output is not the capacity"

head -c 3000 mixed.bin.lzma >trunc.lzma
run 1 "truncated data" unpack trunc.lzma trunc.out
[ "$(size_of trunc.out)" -eq "$(size_of mixed.bin)" ] || fail "truncated stream: output is not the stated size"

{ head -c 13 data.txt.lzma; head -c 4000 noise.bin; } >garbage.lzma
"$cp" unpack garbage.lzma garbage.out 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "garbage: exit $status"
grep -Eq "corrupt data|truncated data" err.txt || fail "garbage: message '$(cat err.txt)'"

run 2 "cannot read" unpack missing.lzma x.out
run 2 "capacity wants a byte count" unpack data.txt.lzma x.out --capacity -5
run 2 "usage" frobnicate

# list: every stream of a manifest with its sizes, ratio and table entry.
printf 'AlphaStream\t%s\t%s\tTable[3].imageStream\nBetaStream\tb.bin\t%s\tOther.dataStream\n' \
    "$PWD/data.txt" "$PWD/data.txt.lzma" "$PWD/never-built.lzma" >demo.streams
run 0 "" list demo.streams
mv out.txt list.txt
packed=$(size_of data.txt.lzma)
unpacked=$(size_of data.txt)
grep -Eq "^ +AlphaStream +$packed +$unpacked +[0-9]+\.[0-9]{2} +Table\[3\]\.imageStream" list.txt ||
    fail "list: AlphaStream row wrong: $(cat list.txt)"
grep -Eq "BetaStream +not built .*Other\.dataStream" list.txt || fail "list: unbuilt stream row wrong"
run 2 "no manifest" list nowhere.streams

[ "$failures" -eq 0 ] && echo "contentpack: all checks passed"
exit $((failures > 0))
