#!/usr/bin/env bash
# The demo's generated assets are reproducible: a second run of the generator
# in a fresh directory writes every file byte for byte as the build did, so
# that two builds pack the same streams.
# Usage: assets_reproduce_test.sh DEMO_ASSETS BUILD_ASSETS_DIR OUTPUT_DIR
set -euo pipefail
generator=$1
built=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
"$generator" "$out" >/dev/null
count=0
for file in "$built"/*.bin "$built"/*.h; do
    name=$(basename "$file")
    [ -f "$out/$name" ] || { echo "FAIL: the second run wrote no $name" >&2; exit 1; }
    cmp "$file" "$out/$name" || { echo "FAIL: $name differs between the two runs" >&2; exit 1; }
    count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "FAIL: no assets in $built" >&2; exit 1; }
extra=$(ls "$out" | wc -l)
[ "$extra" -eq "$count" ] || { echo "FAIL: the second run wrote $extra files, the build $count" >&2; exit 1; }
echo "$count generated files reproduce byte for byte"
rm -rf "$out"
