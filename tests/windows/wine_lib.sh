# Helpers for tests of the Windows build under Wine, on top of the shared
# end-to-end helpers (private Xvfb, keys, screenshots). Source it from a test
# script; it sets `set -euo pipefail`.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

WINE_TEST_DIR=$(mktemp -d)

# Wine's processes go first (they need the X server to end cleanly), then
# the private servers.
wine_cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
        timeout 10 wineserver -w 2>/dev/null || true
    fi
    e2e_cleanup
    rm -rf "$WINE_TEST_DIR"
}
trap wine_cleanup EXIT

# use_wine PREFIX: runs Windows programs in PREFIX (made by scripts/wine-prefix).
use_wine() {
    export WINEPREFIX=$1
    export WINEDEBUG=-all,err+module
    export WINEDLLOVERRIDES="mscoree,mshtml="
    [ -f "$WINEPREFIX/system.reg" ] || fail "no Wine prefix in $WINEPREFIX"
    # A server left from an earlier run would still serve its own display.
    wineserver -k 2>/dev/null || true
    timeout 10 wineserver -w 2>/dev/null || true
}

# start_pulse: a private PulseAudio with a null sink and a keep-alive stream,
# so that playback runs in real time from its first sample; exports
# PULSE_SERVER for the programs started afterwards.
start_pulse() {
    local dir=$WINE_TEST_DIR/pulse i
    mkdir -p "$dir"
    HOME=$dir PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir PULSE_CONFIG_PATH=$dir \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        --load="module-null-sink sink_name=null rate=44100" >"$dir/log" 2>&1 &
    E2E_PIDS+=($!)
    export PULSE_SERVER=unix:$dir/native
    for i in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$dir/log")"
    pacat --playback --latency-msec=20 /dev/zero 2>/dev/null &
    E2E_PIDS+=($!)
    for i in $(seq 1 100); do
        [ -n "$(pactl list short sink-inputs 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    fail "the keep-alive stream did not start"
}

# no_audio_server: programs started afterwards find no sound server at all.
no_audio_server() {
    export PULSE_SERVER=unix:$WINE_TEST_DIR/no-such-server
}

# start_windows_program OUT EXE [ARGS...]: starts EXE under Wine with its
# output in OUT; sets PID.
start_windows_program() {
    local out=$1
    shift
    wine "$@" </dev/null >"$out" 2>&1 &
    PID=$!
    E2E_PIDS+=($PID)
}

# watch_created_windows LOG: records every window created on the display
# from now on (X CreateNotify events on the root) in LOG.
watch_created_windows() {
    xev -root -event substructure >"$1" 2>/dev/null &
    E2E_PIDS+=($!)
    sleep 0.3
}

# created_window_of_size LOG WIDTH HEIGHT: true when LOG shows a window of
# that size being created.
created_window_of_size() {
    grep -A1 '^CreateNotify' "$1" | grep -q "width $2, height $3\$"
}
