#!/bin/bash
# The content generator is deterministic: run again into a fresh directory,
# it writes every asset the build packed byte for byte, and packing a few of
# them again gives the packed streams the build embedded.
# Usage: asset_reproduce_test.sh DEMO_ASSETS CONTENTPACK MANIFEST
set -euo pipefail
generator=$1
packer=$2
manifest=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/assets"
"$generator" "$scratch/assets" > /dev/null
compared=0
differing=0
packed=0
while IFS=$'\t' read -r name input stream entry; do
    case "$input" in
        */assets/*) ;;
        *) continue ;;
    esac
    again="$scratch/assets/$(basename "$input")"
    if ! cmp -s "$input" "$again"; then
        echo "differs: $name ($(sha256sum < "$input" | cut -c1-16) built, $(sha256sum < "$again" 2> /dev/null | cut -c1-16) again)"
        differing=$((differing + 1))
        continue
    fi
    compared=$((compared + 1))
    # Pack the small ones again: the packer must be as deterministic.
    if [ "$(stat -c %s "$input")" -le 65536 ] && [ "$packed" -lt 8 ]; then
        "$packer" pack "$again" "$scratch/$name.lzma"
        if ! cmp -s "$stream" "$scratch/$name.lzma"; then
            echo "packs differently: $name"
            differing=$((differing + 1))
        fi
        packed=$((packed + 1))
    fi
done < "$manifest"
echo "$compared assets regenerated identically, $packed packed again"
if [ "$compared" -lt 100 ] || [ "$packed" -lt 4 ] || [ "$differing" -ne 0 ]; then
    exit 1
fi
