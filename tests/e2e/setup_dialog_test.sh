#!/usr/bin/env bash
# The setup dialog as a viewer meets it: it appears centred with the title
# "Demo"; Escape and Exit end intro with exit code 0 before any render window;
# Return starts with the defaults; choices made by keyboard reach the settings
# (read from setup_dialog_probe, since intro itself prints nothing).
# Usage: setup_dialog_test.sh INTRO PROBE OUTPUT_DIR
source "$(dirname "$0")/lib.sh"
intro=$1
probe=$2
out=$3
mkdir -p "$out"
start_xvfb 640 360

# watch_windows PID LOG: appends "id WIDTHxHEIGHT" of every visible window of
# PID to LOG every 50 ms while PID runs.
watch_windows() {
    local pid=$1 log=$2 id
    while kill -0 "$pid" 2>/dev/null; do
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null || echo WIDTH=gone HEIGHT=gone)"
            echo "$id ${WIDTH}x${HEIGHT}" >>"$log"
        done
        sleep 0.05
    done
}

# dialog_of PID: the id of PID's dialog, after checking its title, size and
# place: 200 x 300 at ((640 - 199) >> 1, (360 - 299) >> 1).
dialog_of() {
    local pid=$1 id
    id=$(wait_for_window "$pid") || fail "no dialog appeared"
    [ "$(xdotool getwindowname "$id")" = Demo ] || fail "dialog title is '$(xdotool getwindowname "$id")'"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" = 200 ] && [ "$HEIGHT" = 300 ] || fail "dialog is ${WIDTH}x${HEIGHT}, expected 200x300"
    [ "$X" = 220 ] && [ "$Y" = 30 ] || fail "dialog at ($X, $Y), expected (220, 30)"
    echo "$id"
}

# ends_before_any_render_window NAME ACTION...: starts intro, runs ACTION with
# the dialog's id appended, and expects exit code 0 with no window of the
# render size (the screen's) ever shown.
ends_before_any_render_window() {
    local name=$1 log="$out/dialog_$1_windows.txt" pid id watcher
    shift
    : >"$log"
    "$intro" </dev/null >"$out/dialog_$name.out" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    watch_windows "$pid" "$log" &
    watcher=$!
    id=$(dialog_of "$pid")
    "$@" "$id"
    wait_for_exit "$pid" 5
    wait "$watcher" || true
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
    grep -q "^$id 200x300\$" "$log" || fail "$name: the dialog was not seen"
    if grep " 640x360\$" "$log"; then
        fail "$name: a render window appeared"
    fi
    [ ! -s "$out/dialog_$name.out" ] || fail "$name: intro wrote output: $(cat "$out/dialog_$name.out")"
}

escape_key() { xdotool windowfocus --sync "$1" key Escape; }
# Exit sits right of Start at the bottom of the dialog.
click_exit() { xdotool mousemove --window "$1" 147 276 click 1; }
exit_by_keyboard() { xdotool windowfocus --sync "$1" key Tab space; }
escape_in_open_list() { xdotool windowfocus --sync "$1" key alt+q space && sleep 0.3 && xdotool key Escape; }
alt_f4() { xdotool windowfocus --sync "$1" key alt+F4; }
# Another client destroys the window, as a window manager's close may.
destroy_window() { xdotool windowclose "$1"; }

ends_before_any_render_window escape escape_key
ends_before_any_render_window exit_click click_exit
ends_before_any_render_window exit_keyboard exit_by_keyboard
ends_before_any_render_window escape_in_list escape_in_open_list
ends_before_any_render_window alt_f4 alt_f4
ends_before_any_render_window destroyed destroy_window

# Return starts with the defaults: the dialog goes and the render window of
# the one 640 x 360 (0 Hz) mode of this screen appears.
"$intro" </dev/null &
pid=$!
E2E_PIDS+=($pid)
dialog=$(dialog_of "$pid")
sleep 0.3
screenshot "$out/setup_dialog.png"
xdotool windowfocus --sync "$dialog" key Return
window=$(wait_for_window "$pid") || fail "no render window after Return"
[ "$window" != "$dialog" ] || fail "the dialog is still shown after Return"
xwininfo -id "$dialog" >/dev/null 2>&1 && fail "the dialog window still exists after Return"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 360 ] || fail "render window is ${WIDTH}x${HEIGHT}, expected 640x360"
press Escape
wait_for_exit "$pid" 10
[ "$EXIT_CODE" = 0 ] || fail "Escape in the render window: exit code $EXIT_CODE"

# probe_with NAME KEY...: the settings the probe's dialog derives after KEYs.
probe_with() {
    local name=$1 pid id
    shift
    "$probe" >"$out/probe_$name.txt" 2>"$out/probe_$name.err" &
    pid=$!
    E2E_PIDS+=($pid)
    id=$(dialog_of "$pid")
    xdotool windowfocus --sync "$id"
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.1
    done
    wait_for_exit "$pid" 5
    [ "$EXIT_CODE" = 0 ] || fail "probe $name: exit code $EXIT_CODE"
    [ ! -s "$out/probe_$name.err" ] || fail "probe $name: $(cat "$out/probe_$name.err")"
    tr '\n' ';' <"$out/probe_$name.txt"
}

# Mode, full screen, viewport, render size and swap interval per key sequence.
check_probe() {
    local name=$1 expected=$2 got
    shift 2
    got=$(probe_with "$name" "$@")
    [ "$got" = "$expected" ] || fail "probe $name: got '$got', expected '$expected'"
}
mode="modeWidth 640;modeHeight 360;modeRefreshRate 0;"
check_probe defaults "${mode}fullScreen 1;viewport 0 0 640 360;render 640 360;swapInterval -1;" Return
# "Off" and "Ugly" through Alt + the group's letter, then Alt+S for Start.
check_probe mnemonics "${mode}fullScreen 1;viewport 0 0 640 360;render 160 90;swapInterval 0;" \
    alt+v Down alt+q Home alt+s
# The same through the focus chain, which runs Start, Exit, the three lists,
# Full screen; the box is cleared on the way.
check_probe focus_chain "${mode}fullScreen 0;viewport 0 0 640 360;render 160 90;swapInterval 0;" \
    Tab Tab Tab Down Tab Home Tab space Tab Return
# "On" and "Overkill".
check_probe last_items "${mode}fullScreen 1;viewport 0 0 640 360;render 2560 1440;swapInterval 1;" \
    alt+v End alt+q End alt+s
echo "setup dialog test passed"
