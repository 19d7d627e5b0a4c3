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

"$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo"

# Loading and the soundtrack's decoding take long on a busy machine: the
# waits below poll the screen with generous limits instead of assuming how
# long each step takes.
wait_for_bar_at_085 "$pid" 180 "$out/loading.png" ||
    fail "no loading bar at 0.85 progress was seen (last screen in $out/loading.png)"

# Playback: a picture of the show (no loading bar, not black), then another
# one at least a second later, not black either, and different.
wait_for_playback "$pid" 180 "$out/show_a.png" ||
    fail "no picture of the show after loading (last screen in $out/show_a.png, mean luma $(mean_luma "$out/show_a.png"))"
changed=0
for i in $(seq 1 20); do
    sleep 1
    screenshot "$out/show_b.png"
    ! is_loading_frame "$out/show_b.png" || fail "the loading bar came back during playback"
    mean=$(mean_luma "$out/show_b.png")
    [ "$mean" -ge 10 ] || fail "$out/show_b.png is black (mean luma $mean)"
    changed=$(compare -metric AE -fuzz 2% "$out/show_a.png" "$out/show_b.png" null: 2>&1 || true)
    changed=${changed%% *}
    # A busy machine may not have presented a new frame within the second.
    [ "$changed" -gt 1000 ] && break
done
[ "$changed" -gt 1000 ] || fail "the picture did not change over $i s ($changed pixels differ)"

press Escape
wait_for_exit "$pid" 30
[ "$EXIT_CODE" = 0 ] || fail "Escape during playback: exit code $EXIT_CODE"
echo "show test passed (the show moved within $i s)"
