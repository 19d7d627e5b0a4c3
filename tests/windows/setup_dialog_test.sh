#!/usr/bin/env bash
# The Windows setup dialog under Wine as a viewer meets it: its windows,
# texts, lists and defaults; Escape, Exit, Alt+F4 and a quit message end the
# program with exit code 0 before any render window exists; Start hands the
# choices to the settings (read from setup_dialog_probe, since intro itself
# prints nothing).
# Usage: setup_dialog_test.sh PREFIX INTRO_EXE PROBE_EXE INSPECT_EXE EXPECTED_WINDOWS OUTPUT_DIR
source "$(dirname "$0")/wine_lib.sh"
prefix=$1
intro=$2
probe=$3
inspect=$4
expected=$5
out=$6
mkdir -p "$out"
start_xvfb 640 360
use_wine "$prefix"

# Screen places of the controls: the dialog is at ((640 - 199) >> 1,
# (360 - 299) >> 1) = (220, 30); a point inside each control.
sync_list="320 158"     # frame (0, 0) + group (16, 98) + list (8, 18)
quality_list="320 224"  # frame (0, 0) + group (16, 164) + list (8, 18)
full_screen_box="244 264"
start_button="273 301"
exit_button="366 301"

click() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}

# The dialog is complete and waiting for input once the inspector has seen
# all of it.
wait_for_dialog() {
    if ! wine "$inspect" dialog 30 | tr -d '\r' >"$1"; then
        fail "no complete setup dialog appeared"
    fi
}

# Windows, texts, lists, defaults: compared with the expected table.
start_windows_program "$out/dialog_look.out" "$intro"
wait_for_dialog "$out/dialog_windows.txt"
sleep 0.5
screenshot "$out/dialog.png"
if ! diff <(grep -v '^#' "$expected" | sort) <(sort "$out/dialog_windows.txt") >"$out/dialog_windows.diff"; then
    cat "$out/dialog_windows.diff" >&2
    fail "the dialog's windows differ from $expected"
fi
xdotool key Escape
wait_for_exit "$PID" 10
[ "$EXIT_CODE" = 0 ] || fail "Escape: exit code $EXIT_CODE"

# Every way out: exit code 0, no output, and no window of the render size
# (the screen's) ever created.
escape() { xdotool key Escape; }
exit_button() { click $exit_button; }
alt_f4() { xdotool key alt+F4; }
quit_message() { wine "$inspect" quit-dialog || fail "could not post the quit message"; }
escape_in_open_list() {
    click $quality_list
    xdotool key Escape
}
for way in escape exit_button alt_f4 quit_message escape_in_open_list; do
    watch_created_windows "$out/dialog_${way}_windows.log"
    start_windows_program "$out/dialog_$way.out" "$intro"
    wait_for_dialog /dev/null
    $way
    wait_for_exit "$PID" 10
    [ "$EXIT_CODE" = 0 ] || fail "$way: exit code $EXIT_CODE"
    [ ! -s "$out/dialog_$way.out" ] || fail "$way: output: $(cat "$out/dialog_$way.out")"
    grep -q 'width 200, height 300$' "$out/dialog_${way}_windows.log" || fail "$way: the dialog was not seen"
    if created_window_of_size "$out/dialog_${way}_windows.log" 640 360; then
        fail "$way: a render window was created"
    fi
done

# start_with NAME EXPECTED ACTION...: runs the probe, does ACTION, and
# compares the settings it prints with EXPECTED (one "name value" per line).
start_with() {
    local name=$1 expected_settings=$2
    shift 2
    start_windows_program "$out/start_$name.out" "$probe"
    wait_for_dialog /dev/null
    "$@"
    wait_for_exit "$PID" 10
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
    diff <(printf '%s\n' "$expected_settings") <(tr -d '\r' <"$out/start_$name.out") || fail "$name: other settings"
}

defaults="modeWidth 640
modeHeight 360
modeRefreshRate 0
fullScreen 1
viewport 0 0 640 360
render 640 360
swapInterval -1"
# The Start button has no keyboard focus at first (it is only told that it
# has); Tab walks the tab stops from the dialog: full-screen box, Start.
tab_to_start_and_return() { xdotool key Tab Tab Return; }
click_start() { click $start_button; }
start_with return_on_start "$defaults" tab_to_start_and_return
start_with click_start "$defaults" click_start

choose_off_ugly_windowed() {
    click $full_screen_box
    click $sync_list
    xdotool key Down Return
    sleep 0.3
    click $quality_list
    xdotool key Home Return
    sleep 0.3
    screenshot "$out/dialog_choices.png"
    click $start_button
}
start_with off_ugly_windowed "modeWidth 640
modeHeight 360
modeRefreshRate 0
fullScreen 0
viewport 0 0 640 360
render 160 90
swapInterval 0" choose_off_ugly_windowed
echo "setup dialog test passed"
