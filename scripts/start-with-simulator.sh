#!/usr/bin/env bash
# Starts the drive simulator on a pseudo-terminal and Zelvano connected to it through --port.
# Usage: scripts/start-with-simulator.sh BIN_DIR [simulator options...]
set -euo pipefail
bin=$1
shift

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'TEXT'
There is no display to show Zelvano's window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it from a desktop session, or over SSH with X forwarding (ssh -X), or in a virtual display:
    sudo apt-get install xvfb && xvfb-run -a ./run
To look at it without any display, render screenshots instead: ./run screenshots
TEXT
    exit 1
fi

run_dir=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; rm -rf "$run_dir"' EXIT

"$bin/zelvano-drive-sim" --path-file "$run_dir/device" "$@" &
sim_pid=$!
for _ in $(seq 100); do
    [ -s "$run_dir/device" ] && break
    sleep 0.05
done
device=$(cat "$run_dir/device")
echo "Drive simulator on $device; firmware files for a test update are in $bin/firmware (password in README.md)."
"$bin/Zelvano" --port "$device"
