#!/usr/bin/env bash
# The Windows programs against the Linux drive simulator through a COM port of wine:
#   end-to-end.sh SCENARIO COM-NUMBER
# The simulator serves a pseudo-terminal; a link COM<N> to it in the wine prefix is the Windows
# side's port. Where the Linux build does the same, its output, dumps and the drive's memory
# afterwards must be byte for byte the same.
# Environment: WINEPREFIX, ZELVANO_WINE (wine64), ZELVANO_WINDOWS_BIN, ZELVANO_WINDOWS_TESTS,
# ZELVANO_LINUX_BIN (the Linux zelvano-drive-sim, zelvano-cli and zelvano-mkfw), ZELVANO_SCRATCH,
# ZELVANO_DEMO_SOURCES (the demo firmware's images and password).
set -euo pipefail
scenario=$1
com=COM$2
work=$ZELVANO_SCRATCH/$scenario
rm -rf "$work"
mkdir -p "$work"
cd "$work"
printf 'vexlo\n' >password.txt
firmware=$ZELVANO_WINDOWS_BIN/firmware/demo.bin
# The update keeps the drive's start words in the user's state folder: one of the test's own.
export LOCALAPPDATA="Z:$work/appdata"

sims=()
cleanup() {
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -f "$WINEPREFIX/dosdevices/${com,,}"
}
trap cleanup EXIT

fail() {
    echo "FAILED ($scenario): $*" >&2
    exit 1
}

# start_sim NAME [OPTIONS]: a simulator whose drive memory goes to NAME.hex when it ends; its
# terminal's path in NAME.path, and COM<N> pointing at it.
start_sim() {
    local name=$1
    shift
    rm -f "$name.path"
    "$ZELVANO_LINUX_BIN/zelvano-drive-sim" --path-file "$name.path" --memory-file "$work/$name.hex" "$@" \
        >"$name.log" 2>&1 &
    sims+=($!)
    eval "${name}_pid=$!"
    for _ in $(seq 100); do
        [ -f "$name.path" ] && break
        sleep 0.05
    done
    [ -f "$name.path" ] || fail "the simulator $name did not start"
    ln -sfn "$(cat "$name.path")" "$WINEPREFIX/dosdevices/${com,,}"
}

# stop_sim NAME: ends it and waits until its memory file is written.
stop_sim() {
    local pid_variable=${1}_pid
    kill -TERM "${!pid_variable}"
    wait "${!pid_variable}" || fail "the simulator $1 did not end cleanly"
}

windows_cli() {
    "$ZELVANO_WINE" "$ZELVANO_WINDOWS_BIN/zelvano-cli.exe" --port "$com" "$@"
}

linux_cli() {
    "$ZELVANO_LINUX_BIN/zelvano-cli" --port "$(cat linux.path)" "$@"
}

same_files() {
    cmp "$1" "$2" || fail "$1 and $2 differ"
}

same_text() {
    diff <(tr -d '\r' <"$1") "$2" || fail "$1 and $2 differ"
}

# The same command by both builds, each against a fresh simulator: same output, same exit code.
both_builds_alike() {
    start_sim windows
    local windows_status=0 linux_status=0
    windows_cli "$@" >windows.out 2>windows.err || windows_status=$?
    stop_sim windows
    start_sim linux
    linux_cli "$@" >linux.out 2>linux.err || linux_status=$?
    stop_sim linux
    [ "$windows_status" = "$linux_status" ] || fail "exit $windows_status on Windows, $linux_status on Linux"
    # Lines end in CR LF on Windows's standard output (text mode), in LF on Linux.
    same_text windows.out linux.out
}

# update DUMP-FOLDER: a whole update by the Windows build.
windows_update() {
    windows_cli firmware update "$firmware" --password-file password.txt --yes --dump-dir "$1"
}

# The same update by the Linux build on a fresh simulator: its dumps in linux-dumps, the drive's
# memory afterwards in linux.hex.
linux_reference_update() {
    start_sim linux
    mkdir -p linux-dumps
    linux_cli firmware update "$ZELVANO_LINUX_BIN/firmware/demo.bin" --password-file password.txt --yes \
        --dump-dir linux-dumps >linux-update.out 2>&1 || fail "Linux update: $(tail -3 linux-update.out)"
    stop_sim linux
}

case "$scenario" in
identify)
    both_builds_alike identify
    [ "$(tr -d '\r' <windows.out)" = "V21" ] || fail "identify said $(cat windows.out)"
    ;;
config-get)
    both_builds_alike config get --json
    grep -q '"speed": "schnell"' windows.out || fail "no configuration: $(cat windows.out)"
    ;;
config-set)
    start_sim windows
    windows_cli config set speed=langsam tilt=80 >set.out 2>&1 || fail "config set: $(cat set.out)"
    windows_cli config get --json >get.out
    grep -q '"speed": "langsam"' get.out && grep -q '"tiltMillimetres": 80' get.out ||
        fail "the drive kept its configuration: $(cat get.out)"
    ;;
verbose)
    both_builds_alike -v identify
    # The frames without the times they were sent at.
    sed -E 's/^[0-9]+\.[0-9]+ //' windows.err >windows.frames
    sed -E 's/^[0-9]+\.[0-9]+ //' linux.err >linux.frames
    same_text windows.frames linux.frames
    grep -q "3F" windows.err || fail "no frames on standard error: $(cat windows.err)"
    ;;
monitor)
    start_sim windows
    # A name outside the system's 8-bit code page: files are opened by their wide names.
    windows_cli monitor --seconds 2 --csv "$work/Messung-Größe.csv" >monitor.out 2>monitor.err ||
        fail "monitor: $(cat monitor.err)"
    [ "$(wc -l <monitor.out)" -ge 10 ] || fail "too few polls: $(cat monitor.out)"
    [ "$(wc -l <"Messung-Größe.csv")" -ge 10 ] || fail "the CSV file is missing or short"
    ;;
update)
    # From a file and into a folder whose names lie outside the system's 8-bit code page.
    cp "$firmware" "Fïrmware ü.bin"
    firmware=$work/Fïrmware\ ü.bin
    start_sim windows
    windows_update "$work/Speicherabzüge" >update.out 2>&1 || fail "update: $(tail -3 update.out)"
    windows_cli identify >identify.out
    stop_sim windows
    linux_reference_update
    same_files Speicherabzüge/fwdump.hex linux-dumps/fwdump.hex
    same_files Speicherabzüge/fwdump_mod.hex linux-dumps/fwdump_mod.hex
    same_files windows.hex linux.hex
    ;;
cut-update)
    # The line is cut in the middle of writing the flash; a second run on the drive, which is
    # left in its bootloader, finishes the update from the start words the first one kept.
    start_sim windows --cut-after 3000
    status=0
    windows_update first-dumps >first.out 2>&1 || status=$?
    [ "$status" != 0 ] || fail "the cut update reported success"
    stop_sim windows
    start_sim windows --bootloader
    windows_update second-dumps >second.out 2>&1 || fail "second run: $(tail -3 second.out)"
    stop_sim windows
    linux_reference_update
    same_files windows.hex linux.hex
    ;;
mkfw)
    # The packer, by both builds, from the same sources into names with umlauts: the same bytes.
    sources=$ZELVANO_DEMO_SOURCES
    cp "$sources/password.txt" "Paßwort.txt"
    pack=(--flash "$sources/flash.hex" --eeprom "$sources/eeprom.hex" --password-file "$work/Paßwort.txt"
          --zero-unlock-bytes)
    "$ZELVANO_WINE" "$ZELVANO_WINDOWS_BIN/zelvano-mkfw.exe" "${pack[@]}" --output "$work/Fïrmware-w.bin" >mkfw.out 2>&1 ||
        fail "the Windows packer: $(cat mkfw.out)"
    "$ZELVANO_LINUX_BIN/zelvano-mkfw" "${pack[@]}" --output "$work/Fïrmware-l.bin" >mkfw-linux.out 2>&1 ||
        fail "the Linux packer: $(cat mkfw-linux.out)"
    same_files Fïrmware-w.bin Fïrmware-l.bin
    ;;
ctrl-c)
    # Wine hands the console's Ctrl-C to the program as a console event, as Windows does.
    start_sim windows
    "$ZELVANO_WINE" "$ZELVANO_WINDOWS_BIN/zelvano-cli.exe" --port "$com" monitor --seconds 30 \
        >monitor.out 2>monitor.err &
    monitor=$!
    sleep 3
    kill -INT "$monitor"
    stopped_at=$SECONDS
    status=0
    wait "$monitor" || status=$?
    [ "$status" = 130 ] || fail "exit $status after Ctrl-C, not 130: $(tail -3 monitor.err)"
    [ $((SECONDS - stopped_at)) -le 5 ] || fail "the monitor went on after Ctrl-C"
    grep -q "VERR_AUS" monitor.out || fail "no polls before Ctrl-C"
    # The drive is free again: the port was closed cleanly.
    windows_cli identify >identify.out 2>&1 || fail "the port stayed held: $(cat identify.out)"
    ;;
back-to-back)
    # An adapter that holds the drive's bytes 16 ms: the last reply of one run arrives after it
    # closed the port, and the next run must not take it for its own.
    start_sim windows --wire --latency 16
    for run in 1 2 3; do
        windows_cli -v identify >identify-$run.out 2>identify-$run.err || fail "run $run: $(cat identify-$run.err)"
        first_frame=$(grep -m1 -E '^[0-9.]+ [<>] ' identify-$run.err)
        [[ $first_frame == *" > 3F "* ]] || fail "run $run read a stale reply first: $first_frame"
    done
    ;;
window)
    start_sim windows
    # The window on Qt's own Windows platform, shown on wine's display.
    ZELVANO_TEST_COM_PORT=$com ZELVANO_TEST_FIRMWARE="$firmware" ZELVANO_TEST_SCRATCH="$work" \
        QT_QPA_PLATFORM=windows "$ZELVANO_WINE" "$ZELVANO_WINDOWS_TESTS/test_window_on_com.exe" ||
        fail "the window's run failed"
    ;;
*)
    fail "no such scenario"
    ;;
esac
echo "passed: $scenario"
