#!/usr/bin/env bash
# Run by try-install.sh inside xvfb-run as the ordinary user of the scratch system: starts the
# installed window against the simulator on DEVICE and takes it through a firmware update with
# xdotool, as a technician would with mouse and keyboard.
#   drive-window.sh DEVICE
set -euo pipefail
device=$1
firmware=$HOME/.local/share/zelvano/firmware

/usr/bin/zelvano --port "$device" &
window_pid=$!
# Waited for, so the port is free again when this script ends.
trap 'kill "$window_pid" 2>/dev/null || true; wait "$window_pid" 2>/dev/null || true' EXIT

wait_for() {
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
windows() { xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null || true; }
one_window() { [ "$(windows | wc -l)" -eq "$1" ]; }
# Types into the newest window: the pointer over it gives it the keyboard without a window manager.
type_into_newest() {
    local newest
    newest=$(windows | tail -1)
    xdotool mousemove --window "$newest" 20 20
    sleep 0.3
    xdotool type --delay 30 "$1"
    xdotool key Return
}

wait_for 20 one_window 1 || { echo "the window did not appear"; exit 1; }
main=$(windows)
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "window $WIDTH x $HEIGHT"

# "Firmware-Update" sits at x 445..525, y 18..34 of the dialog's 540 x 383 units, below a menu bar
# whose height depends on the font: the pointer walks down that column until the file dialog opens.
for ((y = HEIGHT * 18 / 383; y < HEIGHT * 60 / 383; y += 6)); do
    xdotool mousemove --window "$main" $((WIDTH * 485 / 540)) "$y" click 1
    wait_for 2 one_window 2 && break
done
one_window 2 || { echo "no file dialog after \"Firmware-Update\""; exit 1; }
[ -d "$firmware" ] || { echo "the window did not make $firmware"; exit 1; }
echo "file dialog open, $firmware made by the window"
# The dialog takes a bare file name from the folder it shows.
cp /usr/share/zelvano/firmware/demo.bin "$firmware/"
sleep 1
type_into_newest demo.bin
echo "demo.bin chosen by its bare name"
wait_for 10 one_window 2 || { echo "no password dialog"; exit 1; }
sleep 0.5
type_into_newest vexlo
wait_for 10 one_window 2 || { echo "no question before programming"; exit 1; }
sleep 0.5
xdotool mousemove --window "$(windows | tail -1)" 20 20
xdotool key Return
echo "password typed and programming confirmed"
# The update ends with a box of its own, whatever its outcome.
wait_for 120 one_window 2 || { echo "the update showed no closing box"; exit 1; }
sleep 0.5
xdotool mousemove --window "$(windows | tail -1)" 20 20
xdotool key Return
wait_for 10 one_window 1 || { echo "the closing box stayed open"; exit 1; }
echo "the update's closing box acknowledged"
# Ended as a user ends it, so the port is closed and released the ordinary way.
xdotool mousemove --window "$main" 20 20
xdotool key Escape
wait_for 10 eval '! kill -0 "$window_pid" 2>/dev/null' || { echo "the window did not close on Escape"; exit 1; }
echo "the window closed"
