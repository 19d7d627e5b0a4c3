#!/usr/bin/env bash
# Counts the GL calls of every frame intro presents: records a run with
# apitrace in a private Xvfb, then prints how many frames had how many calls
# and, for the last playback frame, the calls of each drawn clip.
# Usage: bench/gl_calls_per_frame.sh BUILD_DIR [SECONDS_OF_PLAYBACK] [WIDTHxHEIGHT]
set -euo pipefail
build=$1
seconds=${2:-20}
size=${3:-320x180}
source "$(dirname "$0")/../tests/e2e/lib.sh"
work=$(mktemp -d)
start_xvfb "${size%x*}" "${size#*x}"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null apitrace trace -o "$work/intro.trace" "$build/intro" \
    >/dev/null 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 1 100); do
    pid=$(pgrep -n -f "^$build/intro" || true)
    [ -n "$pid" ] && break
    sleep 0.1
done
start_past_dialog "$pid" || fail "the setup dialog did not start the demo"
sleep "$seconds"
press Escape
sleep 3

apitrace dump --call-nos=no "$work/intro.trace" 2>/dev/null | awk -F'(' '{print $1}' >"$work/calls"
echo "frames by GL calls per frame (calls, frames):"
awk '/SwapBuffers/{print n; n=0; next} {n++}' "$work/calls" | sort -n | uniq -c | awk '{print "  " $2 "\t" $1}'
echo "last frame, calls per drawn clip (from its glUseProgram to the next):"
awk '/SwapBuffers/{frames++} {print frames "\t" $0}' "$work/calls" >"$work/numbered"
last=$(awk '/SwapBuffers/{n++} END{print n - 1}' "$work/calls")
awk -F'\t' -v f="$last" '$1 == f' "$work/numbered" | cut -f2 |
    awk '/glUseProgram/{if (clip) print "  clip " clip ": " n " calls"; clip++; n=0} {n++}
         END{print "  clip " clip ": " n " calls (with the frame end)"}'
rm -rf "$work"
