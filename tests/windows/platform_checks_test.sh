#!/usr/bin/env bash
# Runs the Windows platform layer's own checks under Wine on a private X
# server, with a private sound server and then with none.
# Usage: platform_checks_test.sh PREFIX CHECKS_EXE
source "$(dirname "$0")/wine_lib.sh"
start_xvfb 640 360
use_wine "$1"
start_pulse
wine "$2" </dev/null | tr -d '\r'
no_audio_server
wine "$2" --no-sound-server </dev/null | tr -d '\r'
