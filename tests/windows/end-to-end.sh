#!/usr/bin/env bash
# The Windows programs against the Linux drive simulator through a COM port of wine:
#   end-to-end.sh SCENARIO COM-NUMBER [USER]
# The simulator serves a pseudo-terminal; a link COM<N> to it in the wine prefix is the Windows
# side's port. Where the Linux build does the same, its output, dumps and the drive's memory
# afterwards must be byte for byte the same.
# Environment: WINEPREFIX, ZELVANO_WINE (wine64), ZELVANO_WINDOWS_BIN, ZELVANO_WINDOWS_TESTS,
# ZELVANO_LINUX_BIN (the Linux zelvano-drive-sim, zelvano-cli and zelvano-mkfw), ZELVANO_SCRATCH,
# ZELVANO_DEMO_SOURCES (the demo firmware's images and password).
# The scenario "user" runs every command and the window's update as the Windows user USER, in a
# wine prefix of its own whose registry names that user's folders.
set -euo pipefail
scenario=$1
com=COM$2
user=${3:-}
work=$ZELVANO_SCRATCH/$scenario${user:+-$user}
rm -rf "$work"
mkdir -p "$work"
cd "$work"
printf 'vexlo\n' >password.txt
firmware=$ZELVANO_WINDOWS_BIN/firmware/demo.bin
# The other scenarios share the prefix's own user (wine builds each process's environment from the
# registry, so a variable exported here would not reach the programs).

sims=()
own_prefix=
cleanup() {
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -f "$WINEPREFIX/dosdevices/${com,,}"
    if [ -n "$own_prefix" ]; then
        WINEPREFIX=$own_prefix "${ZELVANO_WINE%64}server" -k >/dev/null 2>&1 || true
        rm -rf "$own_prefix"
    fi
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

# as_user NAME: from here on the programs run as the Windows user NAME, in a copy of the prefix's
# pattern (hard links: wine replaces the files it changes) whose registry names the user's folders.
as_user() {
    # The profile as a .reg file writes it, each backslash doubled.
    local name=$1 profile="C:\\\\users\\\\$1"
    own_prefix=$work/prefix
    # scripts/windows-tests.sh leaves the pattern, copied while no server ran.
    cp -al "$WINEPREFIX-pattern" "$own_prefix"
    export WINEPREFIX=$own_prefix
    # Its own server, for the whole run, away from the test's output.
    "${ZELVANO_WINE%64}server" -p </dev/null >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/users/$name/AppData/Local" "$WINEPREFIX/drive_c/users/$name/AppData/Roaming"
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Volatile Environment]\r\n'
        printf '"USERNAME"="%s"\r\n"USERPROFILE"="%s"\r\n"HOMEPATH"="%s"\r\n' "$name" "$profile" "${profile#C:}"
        printf '"LOCALAPPDATA"="%s\\\\AppData\\\\Local"\r\n"APPDATA"="%s\\\\AppData\\\\Roaming"\r\n\r\n' "$profile" "$profile"
        for key in "User Shell Folders" "Shell Folders"; do
            printf '[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\%s]\r\n' "$key"
            printf '"Local AppData"="%s\\\\AppData\\\\Local"\r\n' "$profile"
            printf '"AppData"="%s\\\\AppData\\\\Roaming"\r\n\r\n' "$profile"
        done
    } | iconv -f UTF-8 -t UTF-16 >user.reg
    "$ZELVANO_WINE" regedit /S "Z:$work/user.reg" || fail "the registry did not take the user's folders"
}

# Nothing the program did not mean to say: no fault of its own, no runtime's abort.
no_internal_fault() {
    ! grep -E "interner Fehler|terminate called|filesystem_error" "$@" || fail "a fault of the program: $(cat "$@")"
}

# start_ser2net PORT [ACCEPTER]: ser2net serves the simulator's terminal (windows.path) on the
# loopback's TCP PORT, as a serial device server in the field would: with the telnet com-port
# option (ACCEPTER telnet(rfc2217), the default) or as raw TCP (an empty ACCEPTER).
start_ser2net() {
    local accepter=${2-telnet(rfc2217),}
    printf 'connection: &drive\n  accepter: %stcp(nodelay),127.0.0.1,%s\n' "$accepter" "$1" >ser2net.yaml
    printf '  connector: serialdev,%s,19200n81,local\n  options:\n    chardelay: false\n' \
        "$(cat windows.path)" >>ser2net.yaml
    /usr/sbin/ser2net -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >ser2net.log 2>&1 &
    ser2net_pid=$!
    sims+=($!)
    for _ in $(seq 100); do
        ss -ltn "sport = :$1" | grep -q LISTEN && return
        sleep 0.05
    done
    fail "ser2net did not start: $(cat ser2net.log)"
}

# network_run SCHEME ACCEPTER: identify and a whole update by the Windows build through ser2net;
# the dumps in SCHEME-dumps, the drive's memory afterwards in windows.hex.
network_run() {
    local port=$((20000 + ${com#COM})) scheme=$1
    local network=$scheme://127.0.0.1:$port
    start_sim windows
    start_ser2net "$port" "$2"
    "$ZELVANO_WINE" "$ZELVANO_WINDOWS_BIN/zelvano-cli.exe" --port "$network" identify >identify.out 2>identify.err ||
        fail "identify over $scheme: $(cat identify.err)"
    [ "$(tr -d '\r' <identify.out)" = "V21" ] || fail "identify over $scheme said $(cat identify.out)"
    local started=$SECONDS
    "$ZELVANO_WINE" "$ZELVANO_WINDOWS_BIN/zelvano-cli.exe" --port "$network" firmware update "$firmware" \
        --password-file password.txt --yes --dump-dir "$work/$scheme-dumps" >update.out 2>&1 ||
        fail "update over $scheme: $(tail -3 update.out)"
    echo "a whole update over $scheme through ser2net took $((SECONDS - started)) s"
    kill "$ser2net_pid"
    wait "$ser2net_pid" 2>/dev/null || true
    stop_sim windows
}

case "$scenario" in
console)
    # On wine's console (a terminal): the text in UTF-16 as it reads, the selection guard of the
    # console's input.
    start_sim windows
    script -qec "'$ZELVANO_WINE' '$ZELVANO_WINDOWS_BIN/zelvano-cli.exe' --port $com firmware update '$firmware' \
        --password-file password.txt --yes --dump-dir '$work/dumps'" console.txt >/dev/null ||
        fail "the update on the console: $(tail -3 console.txt)"
    grep -q "Firmware wurde erfolgreich übertragen" console.txt || fail "the console shows: $(tail -3 console.txt)"
    stop_sim windows
    # The console is its input here; what the test says goes to a file.
    script -qec "'$ZELVANO_WINE' '$ZELVANO_WINDOWS_TESTS/test_tools_windows.exe' --gtest_filter='WindowsConsole*' \
        >selection.txt 2>&1" /dev/null >/dev/null || fail "the selection guard: $(cat selection.txt)"
    grep -q "\[       OK \] WindowsConsoleSelection" selection.txt ||
        fail "the selection guard did not run: $(cat selection.txt)"
    ;;
network)
    # The network ports on Winsock, with the telnet com-port option and raw: the drive's memory and
    # both dumps afterwards as the Linux build leaves them.
    linux_reference_update
    for scheme in rfc2217 socket; do
        accepter=
        [ "$scheme" = socket ] || accepter='telnet(rfc2217),'
        network_run "$scheme" "$accepter"
        same_files "$scheme-dumps/fwdump.hex" linux-dumps/fwdump.hex
        same_files "$scheme-dumps/fwdump_mod.hex" linux-dumps/fwdump_mod.hex
        same_files windows.hex linux.hex
    done
    ;;
user)
    as_user "$user"
    state="$WINEPREFIX/drive_c/users/$user/AppData/Local/zelvano"
    windows_cli --version >version.out 2>&1 || fail "--version: $(cat version.out)"
    windows_cli --help >help.out 2>&1 || fail "--help: $(cat help.out)"
    status=0
    "$ZELVANO_WINE" "$ZELVANO_WINDOWS_BIN/zelvano-cli.exe" ports >ports.out 2>&1 || status=$?
    [ "$status" = 0 ] || [ "$status" = 3 ] || fail "ports: exit $status: $(cat ports.out)"
    start_sim windows
    windows_cli identify >identify.out 2>identify.err || fail "identify: $(cat identify.err)"
    [ "$(tr -d '\r' <identify.out)" = "V21" ] || fail "identify said $(cat identify.out)"
    windows_cli -v config get --json >get.out 2>get.err || fail "config get: $(cat get.err)"
    windows_cli config set speed=langsam >set.out 2>&1 || fail "config set: $(cat set.out)"
    windows_cli monitor --seconds 1 --csv "$work/Messung $user.csv" >monitor.out 2>&1 || fail "monitor: $(cat monitor.out)"
    [ -s "Messung $user.csv" ] || fail "no CSV file named after $user"
    stop_sim windows
    # A cut update keeps the drive's start words in this user's folder; a second run takes them
    # from there and finishes.
    start_sim windows --cut-after 3000
    status=0
    windows_update "$work/Abzüge $user" >first.out 2>&1 || status=$?
    [ "$status" != 0 ] || fail "the cut update reported success"
    stop_sim windows
    compgen -G "$state/start-words-*" >/dev/null || fail "no start words in $state: $(tail -3 first.out)"
    start_sim windows --bootloader
    windows_update "$work/Abzüge $user" >second.out 2>&1 || fail "second run: $(tail -3 second.out)"
    stop_sim windows
    [ -s "Abzüge $user/fwdump_mod.hex" ] || fail "no dumps in the folder named after $user"
    # The window's update with the system's own folders.
    start_sim windows
    ZELVANO_TEST_COM_PORT=$com ZELVANO_TEST_FIRMWARE="$firmware" ZELVANO_TEST_SCRATCH="$work" \
        ZELVANO_TEST_SYSTEM_STATE_FOLDER=1 QT_QPA_PLATFORM=windows \
        "$ZELVANO_WINE" "$ZELVANO_WINDOWS_TESTS/test_window_on_com.exe" >window.out 2>&1 ||
        fail "the window's run failed: $(tail -5 window.out)"
    no_internal_fault ./*.out ./*.err
    ;;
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
