#!/usr/bin/env bash
# intro.exe under Wine from the setup dialog to playback: Start with the
# defaults opens the borderless render window of the mode's size at (0, 0)
# (after the full-screen switch to the current mode); the loading bar shows;
# playback runs on a clock that follows the sound the audio server plays;
# Escape during playback, and a quit message during loading, end it with exit
# code 0; with no audio server it ends by itself with exit code 0 right
# after loading (the first position query fails).
# Usage: run_test.sh PREFIX INTRO_EXE INSPECT_EXE SOUNDTRACK_LZMA OUTPUT_DIR
source "$(dirname "$0")/wine_lib.sh"
prefix=$1
intro=$2
inspect=$3
soundtrack=$4
out=$5
read_clock() { python3 "$(dirname "$0")/read_clock.py" "$PID" "$intro" "$@"; }
mkdir -p "$out"
# The sound intro.exe plays, as its own decoder unpacks it.
xz --format=lzma -dc "$soundtrack" >"$WINE_TEST_DIR/soundtrack.pcm"
start_xvfb 640 360
use_wine "$prefix"
start_pulse
# Two cores: with llvmpipe on both, Wine's sound threads starve and the
# device underruns. One render thread leaves them a core. (Raising their
# priority instead makes Wine crash now and then in ExitProcess.)
export LP_NUM_THREADS=1

start_past_dialog() {
    wine "$inspect" dialog 30 >/dev/null || fail "no setup dialog appeared"
    # Tab walks from the dialog to the full-screen box, then to Start.
    xdotool key Tab Tab Return
}

# A frame of the loading bar: the outline's ends on row 180 and its top
# edge are white, the corner is black.
is_loading_frame() {
    [ "$(convert "$1" -format '%[fx:round(p{65,180}.r)]%[fx:round(p{574,180}.r)]%[fx:round(p{320,162}.r)]%[fx:round(p{10,10}.r)]' info:)" = 1110 ]
}

# Streams opened on the sound server from now on (the keep-alive stream is
# already there), one line each.
stdbuf -oL pactl subscribe 2>/dev/null | stdbuf -oL grep "'new' on sink-input" >"$out/audio_streams.txt" &
E2E_PIDS+=($!)
sleep 0.3
streams() { wc -l <"$out/audio_streams.txt"; }

# --- Start with the defaults, loading, playback, Escape ---------------------
# Sets EXIT_CODE to how the run ended after Escape.
run_to_playback_and_escape() {
    local i seen_bar=no rate pace advance wall
    watch_created_windows "$out/run_windows.log"
    start_windows_program "$out/run.out" "$intro"
    start_past_dialog
    wine "$inspect" render 30 | tr -d '\r' >"$out/run_render_window.txt" || fail "no render window appeared"
    diff - "$out/run_render_window.txt" <<'EXPECTED' || fail "the render window is not as expected"
screen 640 360
render text ""
render style 0x94000000
render exstyle 0x00000000
render rect 0 0 640 360
setup dialog gone
EXPECTED
    # The process runs in 50 ms steps between screenshots, so that loading
    # cannot slip by unseen however fast it is.
    for i in $(seq 1 300); do
        kill -STOP "$PID"
        screenshot "$out/run_loading.png"
        kill -CONT "$PID"
        if is_loading_frame "$out/run_loading.png"; then
            seen_bar=yes
            break
        fi
        [ "$(read_clock | cut -d' ' -f1)" = 0.0 ] || break
        sleep 0.05
    done
    [ "$seen_bar" = yes ] || fail "no loading bar was seen before playback"
    read_clock --wait-playing 180 || fail "playback did not start"
    [ "$(streams)" -ge 1 ] || fail "playback opened no sound stream"
    # The clock against the sound the server played (the null sink's monitor,
    # matched against the soundtrack), not against wall time: on a busy
    # machine the device underruns and the sound stalls, and the clock must
    # stall with it. Two 0.5 s stops of the process make the sound stall even
    # on an idle machine, so that a clock that ran on by wall time is caught.
    # Each new clock value, as soon as it is seen, against the sound played
    # then: the same pace (within 3 %), in step (median within 0.15 s), and
    # never more than 0.3 s ahead of the sound.
    follow=$(READ_CLOCK_TRACE="$out/run_clock_trace.txt" read_clock --follow 8 "$WINE_TEST_DIR/soundtrack.pcm" null.monitor 2)
    echo "$follow" >"$out/run_clock.txt"
    read -r _ pace _ offset _ ahead _ <<<"$follow"
    python3 -c "import sys; sys.exit(0 if abs($pace - 1.0) <= 0.03 and abs($offset) <= 0.15 and $ahead <= 0.3 else 1)" ||
        fail "the clock does not follow the played sound: $follow"
    screenshot "$out/run_playback.png"
    xdotool key Escape
    wait_for_exit "$PID" 10
    [ ! -s "$out/run.out" ] || fail "intro wrote output: $(cat "$out/run.out")"
    created_window_of_size "$out/run_windows.log" 640 360 || fail "no render window was created"
}
run_to_playback_and_escape
# Now and then (about one run in fifty here) Wine itself dies of SIGSEGV
# while it ends a process whose sound threads are running: a core dump of
# one such run shows the crash in Wine's own code, with threads being torn
# down. Such a run is repeated once.
if [ "$EXIT_CODE" = 139 ]; then
    echo "Wine crashed while ending the process; running once more" >&2
    run_to_playback_and_escape
fi
[ "$EXIT_CODE" = 0 ] || fail "Escape during playback: exit code $EXIT_CODE"

# --- A quit message during loading: exit code 0, no sound ever -----------
streams_before=$(streams)
start_windows_program "$out/quit.out" "$intro"
start_past_dialog
wine "$inspect" quit-render || fail "could not post the quit message"
wait_for_exit "$PID" 30
[ "$EXIT_CODE" = 0 ] || fail "quit message during loading: exit code $EXIT_CODE"
sleep 0.5
[ "$(streams)" = "$streams_before" ] || fail "a sound stream was opened although loading was ended"

# --- No audio server: ends by itself after loading ---------------------------
# The bar stands at 0.85 while the soundtrack is unpacked (a second or more),
# the last step before playback: its fill then reaches past column 480.
no_audio_server
watch_created_windows "$out/silent_windows.log"
start_windows_program "$out/silent.out" "$intro"
start_past_dialog
seen_end_of_loading=no
for i in $(seq 1 3000); do
    kill -0 "$PID" 2>/dev/null || break
    screenshot "$out/silent_loading.png" 2>/dev/null || true
    if is_loading_frame "$out/silent_loading.png" 2>/dev/null &&
        [ "$(convert "$out/silent_loading.png" -format '%[fx:round(p{480,180}.r)]' info:)" = 1 ]; then
        seen_end_of_loading=yes
    fi
    sleep 0.05
done
wait_for_exit "$PID" 30
[ "$EXIT_CODE" = 0 ] || fail "no audio server: exit code $EXIT_CODE"
[ "$seen_end_of_loading" = yes ] || fail "no audio server: the end of loading was not seen"
created_window_of_size "$out/silent_windows.log" 640 360 || fail "no audio server: no render window was created"
echo "run test passed"
