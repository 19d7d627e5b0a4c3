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

# start_past_dialog PID: starts intro PID with the setup dialog's defaults
# (Return) and waits until the dialog is gone.
start_past_dialog() {
    local pid=$1 id i
    id=$(wait_for_window "$pid") || return 1
    xdotool windowfocus --sync "$id" key Return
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

# wait_for_exit PID SECONDS: waits for PID (a child of this shell) to end and
# sets EXIT_CODE to its exit code, or to "timeout" when it was still running
# (it is then killed). Not for use inside $(...): only the parent can reap.
wait_for_exit() {
    local pid=$1 seconds=$2 i
    EXIT_CODE=timeout
    for i in $(seq 1 $((seconds * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            EXIT_CODE=0
            wait "$pid" || EXIT_CODE=$?
            return 0
        fi
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
}

# screenshot FILE: the whole screen of the private display as PNG.
screenshot() {
    import -display "$DISPLAY" -window root "$1"
}
