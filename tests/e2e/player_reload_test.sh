#!/usr/bin/env bash
# The player's live reload and re-exec under a private Xvfb, on a copy of the
# sources: an edited shader shows in the next shots; a syntax error keeps the
# previous picture and names the file and line; the fix builds again; a
# deleted shader and a flood of half-written saves keep the picture; a
# missing sources folder turns reload off; a replaced executable starts again
# at the tick shown.
# Usage: player_reload_test.sh PLAYER CONTENT_DIR OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
player=$1
content=$2
out=$3
rm -rf "$out"
mkdir -p "$out/src"
cp -r "$content/demo" "$content/common" "$out/src/"
cp "$player" "$out/player"
start_xvfb 640 400
export SDL_AUDIODRIVER=dummy

# --- a missing sources folder -------------------------------------------------
echo quit | "$out/player" --size 64x36 --paused --mute --sources "$out/nowhere" --script - \
    >"$out/missing.out" 2>"$out/missing.err" || fail "a missing sources folder stopped the player"
grep -q "live reload is off" "$out/missing.err" || fail "no word that reload is off: $(cat "$out/missing.err")"

# --- edit, break, fix -------------------------------------------------------
fifo=$out/commands
mkfifo "$fifo"
"$out/player" --size 160x90 --paused --mute --at 3000 --sources "$out/src" --script - <"$fifo" \
    >"$out/run.out" 2>"$out/run.err" &
pid=$!
E2E_PIDS+=($pid)
exec 7>"$fifo"
command_done() {
    local i
    for i in $(seq 1 1200); do
        [ "$(wc -l <"$out/run.out")" -ge "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
tick_of() { sed -n "$1p" "$out/run.out" | sed 's/.*-> tick //'; }
red_excess() { convert "$1" -format "%[fx:mean.r-mean.g]" info:; }

shader=$out/src/demo/output/grain.frag
original=$(mktemp)
cp "$shader" "$original"
line=$(grep -n '^    color = vec4(picture.rgb' "$shader" | cut -d: -f1)
[ -n "$line" ] || fail "the grain shader's output line moved; update this test"

echo "shot $out/a.png" >&7
command_done 1 || fail "the player did not load: $(cat "$out/run.err")"
grep -q "live reload watches" "$out/run.err" || fail "reload is not on: $(cat "$out/run.err")"

sed -i "${line}s/.*/    color = vec4(1.0, 0.0, 0.0, 1.0);/" "$shader"
echo "wait 2" >&7
echo "shot $out/red.png" >&7
command_done 3 || fail "no shot after the edit"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.3 else 1)" "$(red_excess "$out/red.png")" ||
    fail "2 s after the edit the picture is not red (red - green = $(red_excess "$out/red.png"))"
echo "an edit shows within 2 s"

sed -i "${line}s/.*/    color = vec4(1.0, 0.0, 0.0, 1.0) oops;/" "$shader"
echo "wait 2" >&7
echo "shot $out/broken.png" >&7
command_done 5 || fail "the player ended on a syntax error: $(cat "$out/run.err")"
grep -q "demo/output/grain.frag:$line: error" "$out/run.err" ||
    fail "the error does not name grain.frag:$line: $(cat "$out/run.err")"
cmp -s "$out/red.png" "$out/broken.png" || fail "a syntax error changed the picture"
echo "a syntax error keeps the picture and names demo/output/grain.frag:$line"

cp "$original" "$shader"
echo "wait 2" >&7
echo "shot $out/fixed.png" >&7
command_done 7 || fail "no shot after the fix"
grep -q "every shader builds again" "$out/run.err" || fail "the fix did not clear the error"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.3 else 1)" "$(red_excess "$out/fixed.png")" ||
    fail "the fixed shader still draws red"
echo "the fix builds again"

# --- a deleted shader, then a flood of half-written saves ---------------------
rm "$shader"
echo "wait 2" >&7
echo "shot $out/deleted.png" >&7
command_done 9 || fail "the player ended when a shader was deleted: $(cat "$out/run.err")"
grep -q "^demo/output/grain.frag: cannot be read" "$out/run.err" || fail "no word that the shader is gone"
cmp -s "$out/fixed.png" "$out/deleted.png" || fail "a deleted shader changed the picture"
for i in $(seq 1 200); do
    head -c $((i * 7)) "$original" >"$shader"
done
cp "$original" "$shader"
echo "wait 2" >&7
echo "shot $out/flooded.png" >&7
command_done 11 || fail "the player ended in a flood of saves: $(cat "$out/run.err")"
[ "$(tail -n1 "$out/run.err")" = "player: every shader builds again" ] ||
    fail "after the flood the shaders do not build: $(tail -n3 "$out/run.err")"
cmp -s "$out/fixed.png" "$out/flooded.png" || fail "after the flood the picture differs"
echo "a deleted shader and 200 half-written saves keep the picture; the last save builds"

# --- re-exec ------------------------------------------------------------------
echo "seek 3100" >&7
command_done 12 || fail "no seek"
before=$(tick_of 12)
cp "$player" "$out/player.new"
mv "$out/player.new" "$out/player"
sleep 3
echo "shot $out/reexec.png" >&7
command_done 13 || fail "no answer after the executable changed: $(cat "$out/run.err")"
grep -q "changed: starting it at tick" "$out/run.err" || fail "the player did not start again"
[ "$(grep -c "live reload watches" "$out/run.err")" = 2 ] || fail "the new player did not load"
[ "$(tick_of 13)" = "$before" ] || fail "the new player shows tick $(tick_of 13), not $before"
echo "a new executable starts again at tick $before"
echo quit >&7
wait_for_exit "$pid" 30
[ "$EXIT_CODE" = 0 ] || fail "quit: exit code $EXIT_CODE"
exec 7>&-
rm -f "$original"
