#!/usr/bin/env bash
# Ends with a message unless there is a display to show Zelvano's window on; run before building, so
# the user learns it at once.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'TEXT'
There is no display to show Zelvano's window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it from a desktop session, or over SSH with X forwarding (ssh -X), or in a virtual display:
    sudo apt-get install xvfb && xvfb-run -a ./run
To look at it without any display, render screenshots instead: ./run screenshots
TEXT
    exit 1
fi
