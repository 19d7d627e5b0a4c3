#!/usr/bin/env bash
# The development player under a private Xvfb, its sound on SDL's disk driver:
# bad input ends it with one message and exit 2; a scripted seek and shot
# equal capture's still at the same size and frame rate; a pause holds the
# picture, the tick and the sound, and play resumes the soundtrack at the
# sample of the tick shown; a loop wraps at its end to its start; real keys
# (Right, Space, Escape) seek, play and quit; the overlay (Tab) leaves shots
# as they were, and a depth texture viewed shows as grey levels.
# Usage: player_test.sh PLAYER CAPTURE SOUNDTRACK_PCM OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
player=$1
capture=$2
pcm=$3
out=$4
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.raw "$out"/*.txt
start_xvfb 640 400
export SDL_AUDIODRIVER=disk

# --- bad input --------------------------------------------------------------
for args in "--at soon" "--size 12" "--loop 5000:4200" "--bogus" "--script $out/missing.txt"; do
    set +e
    # shellcheck disable=SC2086
    "$player" $args >"$out/bad.out" 2>"$out/bad.err" </dev/null
    code=$?
    set -e
    [ "$code" = 2 ] || fail "player $args: exit $code, expected 2"
    [ "$(wc -l <"$out/bad.err")" = 1 ] || fail "player $args: expected one line, got: $(cat "$out/bad.err")"
    echo "player $args: $(cat "$out/bad.err")"
done

# --- a script: seek, shot, pause, resume, loop --------------------------------
cat >"$out/script.txt" <<'SCRIPT'
seek 4100
shot OUT/seek.png
play
wait 3
pause
shot OUT/paused.png
wait 1
shot OUT/held.png
play
wait 3
pause
loop 6000 6192
seek 6100
play
wait 4
pause
seek finale
seek 2500
shot OUT/back.png
quit
SCRIPT
sed -i "s#OUT#$out#" "$out/script.txt"
SDL_DISKAUDIOFILE=$out/device.raw timeout 600 "$player" --size 320x180 --paused --script "$out/script.txt" \
    >"$out/script.out" 2>"$out/script.err" </dev/null || fail "the scripted run failed: $(cat "$out/script.err")"
cat "$out/script.out"
[ "$(wc -l <"$out/script.out")" = 20 ] || fail "expected one line per command"
tick_of() { sed -n "$1p" "$out/script.out" | sed 's/.*-> tick //'; }

EGL_PLATFORM=surfaceless "$capture" --size 320x180 --still 4100 "$out/capture.png" >/dev/null || fail "capture --still failed"
cmp -s "$out/seek.png" "$out/capture.png" || fail "the player's seek and shot differ from capture --still"
echo "seek 4100 + shot equals capture --still 4100"
# Back from the finale to the fog: the sky and the sign's canvas as loading
# left them, put back from the player's copies.
EGL_PLATFORM=surfaceless "$capture" --size 320x180 --still 2500 "$out/capture_back.png" >/dev/null ||
    fail "capture --still failed"
cmp -s "$out/back.png" "$out/capture_back.png" || fail "a seek back from the finale differs from capture --still"
echo "seek finale, seek 2500 + shot equals capture --still 2500"

paused=$(tick_of 5)
[ "$(tick_of 7)" = "$paused" ] && [ "$(tick_of 8)" = "$paused" ] || fail "the tick moved while paused"
cmp -s "$out/paused.png" "$out/held.png" || fail "the picture changed while paused"
# The tick shown moves with each frame drawn, which takes up to a second
# here on a busy machine.
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) + 5 else 1)" "$paused" "$(tick_of 3)" ||
    fail "playing 3 s did not move the tick"
resumed=$(tick_of 11)
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) + 5 else 1)" "$resumed" "$paused" ||
    fail "play after the pause did not move on"
looped=$(tick_of 16)
python3 -c "import sys; t = float(sys.argv[1]); sys.exit(0 if 6000 <= t < 6192 else 1)" "$looped" ||
    fail "after 4 s in the loop 6000..6192 the tick is $looped"
echo "pause holds at $paused, play resumes, the loop holds the tick at $looped"

# The device received the soundtrack from the sample of the seek and, after
# the pause, from the sample of the tick shown when it paused.
python3 - "$pcm" "$out/device.raw" "$(tick_of 1)" "$paused" <<'PY' || fail "the sound did not restart where the picture was"
import sys
pcm = open(sys.argv[1], "rb").read()
device = open(sys.argv[2], "rb").read()
for tick in sys.argv[3:]:
    sample = round(float(tick) * 586.4361702126916)
    run = pcm[4 * sample:4 * sample + 16384]
    where = device.find(run)
    if where < 0:
        sys.exit(f"the device never played the soundtrack from sample {sample} (tick {tick})")
    print(f"tick {tick}: the device plays from sample {sample} on")
PY

# --- real keys --------------------------------------------------------------
fifo=$out/commands
rm -f "$fifo"
mkfifo "$fifo"
SDL_DISKAUDIOFILE=/dev/null "$player" --size 320x180 --paused --at 4800 --script - <"$fifo" >"$out/keys.out" 2>"$out/keys.err" &
pid=$!
E2E_PIDS+=($pid)
exec 7>"$fifo"
# The window sits in the middle of the screen; focus follows the pointer.
press_in_window() {
    xdotool mousemove 320 200 key "$1"
}
command_done() {
    local count=$1 i
    for i in $(seq 1 1200); do
        [ "$(wc -l <"$out/keys.out")" -ge "$count" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
echo "shot $out/keys_start.png" >&7
command_done 1 || fail "the player did not load: $(cat "$out/keys.err")"
press_in_window Right
sleep 2
echo "shot $out/keys_beat.png" >&7
command_done 2 || fail "no answer after Right"
press_in_window space
sleep 3
press_in_window space
sleep 1
echo "shot $out/keys_played.png" >&7
command_done 3 || fail "no answer after Space"
cat "$out/keys.out"
start=$(sed -n 1p "$out/keys.out" | sed 's/.*-> tick //')
beat=$(sed -n 2p "$out/keys.out" | sed 's/.*-> tick //')
played=$(sed -n 3p "$out/keys.out" | sed 's/.*-> tick //')
# A beat on, to the first frame at or after it (frames are 1.25 ticks apart).
python3 -c "import sys; s, b = map(float, sys.argv[1:]); sys.exit(0 if 24 <= b - s < 25.26 else 1)" "$start" "$beat" ||
    fail "Right moved from $start to $beat, not a beat"
python3 -c "import sys; b, p = map(float, sys.argv[1:]); sys.exit(0 if p > b + 5 else 1)" "$beat" "$played" ||
    fail "Space did not play (tick $beat, then $played)"

# The overlay draws into the window only: with it shown, and every pass timed
# for it, a seek's shot still equals capture's still. The window around the
# picture (320x180 centred in 640x400) changes with Tab.
window_shot() {
    import -window root -crop 320x180+160+110 +repage "$out/$1"
}
window_shot window_plain.png
press_in_window Tab
sleep 1
window_shot window_overlay.png
echo "seek 4100" >&7
echo "shot $out/overlay_seek.png" >&7
command_done 5 || fail "no answer to the seek with the overlay shown"
cmp -s "$out/overlay_seek.png" "$out/capture.png" || fail "with the overlay shown the shot differs from capture --still"
cmp -s "$out/window_plain.png" "$out/window_overlay.png" && fail "Tab did not show the overlay"
# A depth texture shows as grey levels, the far plane white; a view that
# failed would leave the window's flat clear colour.
press_in_window Tab
echo "view 23:depth" >&7
command_done 6 || fail "no answer to view 23:depth"
sleep 1
window_shot window_depth.png
convert "$out/window_depth.png" rgb:"$out/window_depth.rgb"
python3 - "$out/window_depth.rgb" <<'PY' || fail "the depth view is not a range of greys"
import sys
data = open(sys.argv[1], "rb").read()
pixels = [data[i:i + 3] for i in range(0, len(data), 3)]
if any(p[0] != p[1] or p[0] != p[2] for p in pixels):
    sys.exit("not grey")
levels = sorted({p[0] for p in pixels})
print(f"depth view: {len(levels)} grey levels from {levels[0]} to {levels[-1]}")
sys.exit(0 if len(levels) >= 4 and levels[-1] == 255 else 1)
PY
echo "overlay: Tab shows it, shots still equal capture --still; view 23:depth shows greys"
press_in_window Escape
wait_for_exit "$pid" 20
[ "$EXIT_CODE" = 0 ] || fail "Escape: exit code $EXIT_CODE"
exec 7>&-
echo "keys: Right a beat ($start -> $beat), Space plays ($played), Escape quits"
