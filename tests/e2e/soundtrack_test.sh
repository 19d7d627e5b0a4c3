#!/usr/bin/env bash
# intro plays its soundtrack through SDL audio. SDL's disk driver, which
# consumes the sound far faster than real time, must receive exactly the
# rendered song, and intro must run to the end of it and exit 0 by itself.
# Without an audio device the first playback iteration ends the run, exit 0.
# Usage: soundtrack_test.sh INTRO SOUNDTRACK_PCM OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
intro=$1
pcm=$2
out=$3
mkdir -p "$out"
start_xvfb 320 180
pcm_bytes=$(stat -c %s "$pcm")
[ "$pcm_bytes" = 39393212 ] || fail "the rendered soundtrack has $pcm_bytes bytes"

# Leading zero bytes of a file.
leading_zeros() {
    python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
print(len(data) - len(data.lstrip(b"\0")))' "$1"
}

device=$out/device.raw
rm -f "$device"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$device SDL_DISKAUDIODELAY=0 "$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo"
wait_for_exit "$pid" 240
[ "$EXIT_CODE" = 0 ] || fail "disk driver: exit code $EXIT_CODE, expected 0 at the end of the sound"
[ -f "$device" ] || fail "the disk driver wrote nothing"
# The device plays silence from its opening until the buffer is handed over;
# after that it must receive the song byte for byte, and only silence after it.
offset=$(($(leading_zeros "$device") - $(leading_zeros "$pcm")))
[ "$offset" -ge 0 ] && [ $((offset % 4)) = 0 ] || fail "the sound starts at byte offset $offset"
cmp -i "$offset:0" -n "$pcm_bytes" "$device" "$pcm" || fail "the device did not receive the soundtrack"
trailing=$(tail -c +$((offset + pcm_bytes + 1)) "$device" | tr -d '\0' | wc -c)
[ "$trailing" = 0 ] || fail "$trailing non-zero bytes after the soundtrack"
echo "disk driver: the song at byte $offset, then $(($(stat -c %s "$device") - offset - pcm_bytes)) bytes of silence"
rm -f "$device"

start=$(date +%s)
SDL_AUDIODRIVER=no-such-driver "$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo without audio"
wait_for_exit "$pid" 120
[ "$EXIT_CODE" = 0 ] || fail "no audio device: exit code $EXIT_CODE"
echo "no audio device: ended by itself after $(($(date +%s) - start)) s"

# The platform's own choice of driver with no sound server to reach: the run
# still ends by itself, and says nothing while the drivers give up.
runtime=$(mktemp -d)
env -u SDL_AUDIODRIVER -u PULSE_SERVER XDG_RUNTIME_DIR="$runtime" "$intro" </dev/null >"$out/quiet.out" 2>&1 &
pid=$!
E2E_PIDS+=($pid)
start_past_dialog "$pid" || fail "the setup dialog did not start the demo without a sound server"
wait_for_exit "$pid" 120
[ "$EXIT_CODE" = 0 ] || fail "no sound server: exit code $EXIT_CODE"
[ ! -s "$out/quiet.out" ] || fail "intro printed: $(head -c 300 "$out/quiet.out")"
rm -rf "$runtime"
echo "soundtrack test passed"
