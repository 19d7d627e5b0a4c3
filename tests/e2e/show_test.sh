#!/usr/bin/env bash
# What a viewer sees: after Start the loading bar (white outline, white fill
# up to its progress, black around it), then pictures of the show that change
# while the music plays.
# Usage: show_test.sh INTRO OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
intro=$1
out=$2
mkdir -p "$out"
start_xvfb 640 360

# luma FILE X Y: brightness 0..255 of one pixel (y from the top).
luma() {
    convert "$1" -crop "1x1+$2+$3" -colorspace Gray -format '%[fx:int(255*u)]' info:
}
white() { [ "$(luma "$1" "$2" "$3")" -ge 250 ]; }
black() { [ "$(luma "$1" "$2" "$3")" -le 5 ]; }

# The bar seen at 0.85 progress, shown while the soundtrack is decoded: in a
# 640 x 360 viewport the outline spans x 64 ... 576 and rows 161 ... 199, the
# fill x 70 ... 494 and rows 168 ... 192.
is_bar_at_085() {
    local f=$1
    white "$f" 65 180 && white "$f" 320 162 && white "$f" 320 198 && white "$f" 575 180 &&
        white "$f" 100 180 && white "$f" 480 180 && black "$f" 510 180 && black "$f" 320 150 &&
        black "$f" 30 180 && black "$f" 320 210
}

"$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo"

seen_bar=""
for i in $(seq 1 400); do
    kill -0 "$pid" 2>/dev/null || fail "intro ended during loading"
    screenshot "$out/loading.png"
    if is_bar_at_085 "$out/loading.png"; then
        seen_bar=yes
        break
    fi
    sleep 0.02
done
[ -n "$seen_bar" ] || fail "no loading bar at 0.85 progress was seen (last screen in $out/loading.png)"

# Playback: two pictures a second apart, neither black, and different.
sleep 4
screenshot "$out/show_a.png"
sleep 1
screenshot "$out/show_b.png"
for f in "$out/show_a.png" "$out/show_b.png"; do
    mean=$(convert "$f" -colorspace Gray -format '%[fx:int(255*mean)]' info:)
    [ "$mean" -ge 10 ] || fail "$f is black (mean luma $mean)"
done
changed=$(compare -metric AE -fuzz 2% "$out/show_a.png" "$out/show_b.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 1000 ] || fail "the picture did not change over a second ($changed pixels differ)"

press Escape
wait_for_exit "$pid" 30
[ "$EXIT_CODE" = 0 ] || fail "Escape during playback: exit code $EXIT_CODE"
echo "show test passed"
