#!/usr/bin/env bash
# Starts the drive simulator on a pseudo-terminal and Zelvano connected to it through --port.
# Usage: scripts/start-with-simulator.sh BIN_DIR [simulator options...]
set -euo pipefail
bin=$1
shift

"$(dirname "$0")/require-display.sh"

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
