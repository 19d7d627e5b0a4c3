# Shared helpers for end-to-end tests: a private Xvfb, window lookup, keys and
# screenshots. Source it from a test script; it sets `set -euo pipefail`.
set -euo pipefail

# Playback needs an audio device: without one, intro ends at its first playback
# frame. SDL's dummy driver plays in real time with no sound server; a test that
# wants another driver sets SDL_AUDIODRIVER itself.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

E2E_PIDS=()
e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_xvfb WIDTH HEIGHT: a private X server on a free display; exports DISPLAY.
start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    [ -s "$fdfile" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}

# wait_for_window PID [SECONDS]: prints the id of the visible window of PID,
# once it has stayed the same for half a second (toolkits may create and drop
# helper windows while they start).
wait_for_window() {
    local pid=$1 seconds=${2:-20} id previous="" stable=0 i
    for i in $(seq 1 $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || return 1
        id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n1 || true)
        if [ -n "$id" ] && [ "$id" = "$previous" ]; then
            stable=$((stable + 1))
            if [ $stable -ge 5 ]; then
                echo "$id"
                return 0
            fi
        else
            stable=0
        fi
        previous=$id
        sleep 0.1
    done
    return 1
}

# start_past_dialog PID [KEY...]: starts intro PID from the setup dialog with
# KEYs (by default Return: Start with the defaults) and waits until the dialog
# is gone.
start_past_dialog() {
    local pid=$1 id i
    shift
    [ $# -gt 0 ] || set -- Return
    id=$(wait_for_window "$pid") || return 1
    xdotool windowfocus --sync "$id" key "$@"
    for i in $(seq 1 100); do
        xwininfo -id "$id" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    return 1
}

# press KEY: a real key press through XTEST, delivered to the window under the
# pointer (there is no window manager to give focus).
press() {
    xdotool mousemove 5 5 key "$1"
}

# now_ms: wall-clock milliseconds (printed). set_now_ms: the same into NOW_MS,
# without a subshell, for loops that must stay quick on a busy machine.
set_now_ms() {
    local us=${EPOCHREALTIME//[.,]/}
    NOW_MS=$((us / 1000))
}
now_ms() {
    set_now_ms
    echo "$NOW_MS"
}

# ending PID: true once PID has begun to end (the kernel's PF_EXITING flag,
# 0x4 in the flags field of /proc/PID/stat) or is gone. Freeing a large
# process's memory can take seconds on a busy machine; this is the moment
# the process itself decided to end.
ending() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
    stat=${stat##*) }
    read -r -a stat <<<"$stat"
    # After the command name: state (0), ppid, pgrp, session, tty, tpgid, flags (6).
    [ "${stat[0]}" = Z ] || [ $((stat[6] & 4)) != 0 ]
}

# wait_for_exit PID SECONDS: waits for PID (a child of this shell) to end and
# sets EXIT_CODE to its exit code, or to "timeout" when it was still running
# (it is then killed) after SECONDS; ENDING_MS to the milliseconds until it
# began to end (see ending), EXIT_MS to those until it was gone (each a
# little more than it took: the process is looked at every 20 ms or so). Not
# for use inside $(...): only the parent can reap.
wait_for_exit() {
    local pid=$1 start deadline
    set_now_ms
    start=$NOW_MS
    deadline=$((start + $2 * 1000))
    EXIT_CODE=timeout
    ENDING_MS=""
    while [ "$NOW_MS" -le "$deadline" ]; do
        if [ -z "$ENDING_MS" ] && ending "$pid"; then
            ENDING_MS=$((NOW_MS - start))
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            set_now_ms
            EXIT_MS=$((NOW_MS - start))
            EXIT_CODE=0
            wait "$pid" || EXIT_CODE=$?
            return 0
        fi
        sleep 0.02
        set_now_ms
    done
    EXIT_MS=$((NOW_MS - start))
    ENDING_MS=${ENDING_MS:-$EXIT_MS}
    kill -9 "$pid" 2>/dev/null || true
}

# screenshot FILE: the whole screen of the private display as PNG.
screenshot() {
    import -display "$DISPLAY" -window root "$1"
}

# lumas FILE X Y [X Y ...]: brightness 0..255 of each pixel (y from the top),
# on one line, from one run of ImageMagick.
lumas() {
    local file=$1 format=""
    shift
    while [ $# -ge 2 ]; do
        format+="%[fx:int(255*p{$1,$2}.intensity+0.5)] "
        shift 2
    done
    convert "$file" -format "$format" info:
}

# mean_luma FILE: mean brightness 0..255 of the picture.
mean_luma() {
    convert "$1" -colorspace Gray -format '%[fx:int(255*mean)]' info:
}

# pixels_are FILE PATTERN X Y [X Y ...]: each pixel white (w: 250 or more) or
# black (b: 5 or less) as PATTERN says, in order.
pixels_are() {
    local file=$1 pattern=$2 value i=0
    shift 2
    for value in $(lumas "$file" "$@"); do
        case ${pattern:i:1} in
        w) [ "$value" -ge 250 ] || return 1 ;;
        b) [ "$value" -le 5 ] || return 1 ;;
        esac
        i=$((i + 1))
    done
}

# The loading bar in a 640 x 360 viewport: the outline spans x 64 ... 576 and
# rows 161 ... 199, the fill x 70 ... 70 + 0.78 * 640 * progress and rows
# 168 ... 192; black around it.
# is_loading_frame FILE: the bar's outline, whatever its progress.
is_loading_frame() {
    pixels_are "$1" wwwwbbb 65 180 320 162 320 198 575 180 320 150 30 180 320 210
}
# is_bar_at_085 FILE: the bar at 0.85 progress, shown while the soundtrack is
# decoded (the longest loading step).
is_bar_at_085() {
    pixels_are "$1" wwwwbbbwwb 65 180 320 162 320 198 575 180 320 150 30 180 320 210 100 180 480 180 510 180
}

# wait_for_bar_at_085 PID SECONDS FILE: polls the screen (the last one in
# FILE) until the bar stands at 0.85; false when PID ended or time ran out.
wait_for_bar_at_085() {
    local pid=$1 deadline=$(($(now_ms) + $2 * 1000)) file=$3
    while [ "$(now_ms)" -le "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        screenshot "$file"
        is_bar_at_085 "$file" && return 0
        sleep 0.02
    done
    return 1
}

# wait_for_playback PID SECONDS FILE: polls the screen (the last one in FILE)
# until it shows the show: no loading bar, and not black (mean luma 10 or
# more). Loading and the first frames take long on a busy machine, so give it
# time. False when PID ended or time ran out.
wait_for_playback() {
    local pid=$1 deadline=$(($(now_ms) + $2 * 1000)) file=$3
    while [ "$(now_ms)" -le "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        screenshot "$file"
        if ! is_loading_frame "$file" && [ "$(mean_luma "$file")" -ge 10 ]; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}
