#!/usr/bin/env bash
# The Windows build draws what the Linux build draws: the same loading frame
# (progress 0.4375) from loading_frame_probe of both builds on the same
# 640 x 360 screen, rendered by the same Mesa, must match pixel for pixel.
# Usage: loading_frame_test.sh PREFIX LINUX_PROBE WINDOWS_PROBE OUTPUT_DIR
source "$(dirname "$0")/wine_lib.sh"
prefix=$1
linux_probe=$2
windows_probe=$3
out=$4
mkdir -p "$out"
start_xvfb 640 360
use_wine "$prefix"
progress=0.4375

# Points of the frame and their red channel (0 black, 1 white). The bar is
# centred on row 180; one unit of the bar's geometry is 320 pixels. Outline:
# inside the box of half-size (0.8, 0.06) and outside (0.79, 0.05), so
# columns 64-66 on the left; fill: x from -0.78 to -0.78 + 1.56 * 0.4375,
# columns 70-288, half-height 0.04 (12.8 rows); pixel centres sit half a
# pixel in, and the frame is symmetric about row 180.
points="10 10 0
65 180 1
574 180 1
320 162 1
69 180 0
150 180 1
280 170 1
320 180 0
500 180 0
150 190 1
150 194 0"

check_frame() {
    local picture=$1 x y want got
    while read -r x y want; do
        got=$(convert "$picture" -format "%[fx:round(p{$x,$y}.r)]" info:)
        [ "$got" = "$want" ] || fail "$picture: pixel ($x, $y) is $got, expected $want"
    done <<<"$points"
}

# capture NAME COMMAND...: starts the probe, screenshots its frame, ends it
# with Escape and checks exit code 0.
capture() {
    local name=$1 i
    shift
    "$@" "$progress" </dev/null >"$out/loading_$name.out" 2>&1 &
    PID=$!
    E2E_PIDS+=($PID)
    for i in $(seq 1 200); do
        screenshot "$out/loading_$name.png"
        [ "$(convert "$out/loading_$name.png" -format '%[fx:round(p{150,180}.r)]' info:)" = 1 ] && break
        kill -0 "$PID" 2>/dev/null || fail "$name: the probe ended early: $(cat "$out/loading_$name.out")"
        sleep 0.1
    done
    # Frames keep coming; take the one to compare once they have settled.
    sleep 0.5
    screenshot "$out/loading_$name.png"
    xdotool key Escape
    wait_for_exit "$PID" 10
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
    check_frame "$out/loading_$name.png"
}

capture linux "$linux_probe"
capture windows wine "$windows_probe"
differing=$(compare -metric AE "$out/loading_linux.png" "$out/loading_windows.png" "$out/loading_difference.png" 2>&1 ||
    true)
[ "$differing" = 0 ] || fail "$differing pixels differ between the Linux and the Windows frame"
echo "loading frame test passed"
