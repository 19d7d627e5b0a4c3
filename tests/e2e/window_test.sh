#!/usr/bin/env bash
# intro opens a borderless window of the mode's size at (0, 0), and ends with
# exit code 0 on Escape and on a termination request (SIGTERM).
# Usage: window_test.sh INTRO OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
intro=$1
out=$2
mkdir -p "$out"
start_xvfb 640 360

check_window() {
    local id=$1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$X" = 0 ] && [ "$Y" = 0 ] || fail "window at ($X, $Y), expected (0, 0)"
    [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 360 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 640x360"
}

"$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo"
id=$(wait_for_window "$pid") || fail "no window appeared"
check_window "$id"
sleep 0.5
screenshot "$out/window.png"
press Escape
# Messages are taken between loading steps, and decoding the soundtrack is one
# long step: allow for it on a busy machine.
wait_for_exit "$pid" 30
[ "$EXIT_CODE" = 0 ] || fail "Escape: exit code $EXIT_CODE"

"$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo for the quit test"
id=$(wait_for_window "$pid") || fail "no window appeared for the quit test"
kill -TERM "$pid"
wait_for_exit "$pid" 30
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM: exit code $EXIT_CODE"
echo "window test passed"
