#!/usr/bin/env bash
# Runs the Windows platform layer's own checks under Wine on a private X
# server, with a private sound server and then with none.
# Usage: platform_checks_test.sh PREFIX CHECKS_EXE
source "$(dirname "$0")/wine_lib.sh"
start_xvfb 640 360
use_wine "$1"

# Runs the checks with the given arguments. Now and then Wine itself dies of
# SIGSEGV while it ends a process that has had sound threads (see
# run_test.sh); such a run, whatever its checks said, is repeated once.
run_checks() {
    local status=0
    wine "$2" "${@:3}" </dev/null | tr -d '\r' || status=$?
    if [ "$status" = 139 ]; then
        echo "Wine crashed while ending the process; running once more" >&2
        status=0
        wine "$2" "${@:3}" </dev/null | tr -d '\r' || status=$?
    fi
    return "$status"
}

start_pulse
run_checks "$@"
no_audio_server
run_checks "$@" --no-sound-server
