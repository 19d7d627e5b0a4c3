#!/usr/bin/env bash
# A viewer stops the demo at once, whatever else goes on:
# - Escape during playback, behind a few thousand pointer moves: the process
#   ends within a second (the message poll drops the events the demo does not
#   use instead of taking one per frame);
# - SIGINT and SIGTERM in the setup dialog, during loading (while the
#   soundtrack is decoded, the longest step) and during playback: the process
#   ends within a second, with exit code 0 and nothing printed.
# "Ends within a second" is timed to the moment the process begins to end
# (see stopped_at_once). The runs start from the dialog with the lowest
# quality, so that frames stay quick on a busy machine: what is timed is how
# soon a stop is seen, not how long the show takes to render. Every run is
# full screen (the dialog's default), so the stops after the switch take the
# way out that puts the desktop's display mode back (which Xvfb cannot
# change; the unit test linux_exit_test checks that part).
# Usage: stop_test.sh INTRO OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
intro=$1
out=$2
mkdir -p "$out"
start_xvfb 640 360
limit_ms=1000

# start_intro NAME: starts intro with its output in NAME.out; sets PID. A
# background job of a shell without job control starts with SIGINT ignored,
# which intro (as any program) leaves so: give it the default back.
start_intro() {
    env --default-signal=INT "$intro" </dev/null >"$out/$1.out" 2>&1 &
    PID=$!
    E2E_PIDS+=($PID)
}

# Quality "Ugly" (Alt+Q, Home), then Start (Alt+S).
start_lowest_quality() {
    start_past_dialog "$PID" alt+q Home alt+s || fail "$1: the setup dialog did not start the demo"
}

# stopped_at_once WHAT NAME: PID begins to end within the limit, and ends with
# exit code 0 and no output. The limit is on the moment the process decides
# to end (see ending in lib.sh): the kernel then frees its memory (some
# 1.4 GB), which alone takes seconds on a busy machine, however the process
# ends (SIGKILL included).
stopped_at_once() {
    wait_for_exit "$PID" 30
    [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE"
    [ "$ENDING_MS" -le "$limit_ms" ] || fail "$1: the process began to end only after $ENDING_MS ms"
    [ ! -s "$out/$2.out" ] || fail "$1: intro printed: $(head -c 300 "$out/$2.out")"
    echo "$1: began to end after $ENDING_MS ms, gone after $EXIT_MS ms"
}

# stop_during_loading SIGNAL NAME: sends SIGNAL while the soundtrack is being
# decoded. The process is stopped while the screen is looked at, so that the
# bar at 0.85 (shown just before the decoding) is known to be the latest
# frame when the signal arrives.
stop_during_loading() {
    local signal=$1 name=$2 i
    for i in $(seq 1 2000); do
        kill -0 "$PID" 2>/dev/null || fail "$signal during loading: intro ended before the soundtrack was decoded"
        kill -STOP "$PID"
        screenshot "$out/$name.png"
        if is_bar_at_085 "$out/$name.png"; then
            kill "-$signal" "$PID"
            kill -CONT "$PID"
            stopped_at_once "$signal during loading" "$name"
            return 0
        fi
        kill -CONT "$PID"
        sleep 0.05
    done
    fail "$signal during loading: the bar at 0.85 was not seen (last screen in $out/$name.png)"
}

# --- Escape behind pointer moves --------------------------------------------
start_intro escape
start_lowest_quality escape
wait_for_playback "$PID" 240 "$out/escape_playback.png" || fail "Escape: playback was not seen"
moves=()
for i in $(seq 1 3000); do
    moves+=(mousemove $((20 + i % 600)) $((20 + i % 320)))
done
xdotool "${moves[@]}" key Escape
stopped_at_once "Escape behind 3000 pointer moves" escape

# --- SIGINT and SIGTERM in each phase -----------------------------------------
for signal in INT TERM; do
    start_intro "dialog_$signal"
    wait_for_window "$PID" >/dev/null || fail "$signal in the setup dialog: no dialog appeared"
    kill "-$signal" "$PID"
    stopped_at_once "$signal in the setup dialog" "dialog_$signal"

    start_intro "loading_$signal"
    start_lowest_quality "$signal during loading"
    stop_during_loading "$signal" "loading_$signal"

    start_intro "playback_$signal"
    start_lowest_quality "$signal during playback"
    wait_for_playback "$PID" 240 "$out/playback_$signal.png" || fail "$signal during playback: playback was not seen"
    kill "-$signal" "$PID"
    stopped_at_once "$signal during playback" "playback_$signal"
done
echo "stop test passed"
