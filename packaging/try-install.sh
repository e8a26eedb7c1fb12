#!/usr/bin/env bash
# Installs the built packages on a fresh minimal Debian 12 (debootstrap into a scratch folder,
# from the Debian mirror this machine's apt uses): first says what each package alone would bring
# onto that system (packages and disk space, as apt counts them), then installs them all and runs
# the installed programs as an ordinary user: every --version, the simulator, identify and a whole
# firmware update with zelvano-cli, the window under xvfb-run, and the window driven through a
# firmware update to show that it opens the user's firmware folder and writes its dumps into the
# user's state folder.
#   packaging/try-install.sh PACKAGE.deb...     (as root, with network to the mirror)
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 PACKAGE.deb..." >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: debootstrap and chroot need root" >&2
    exit 2
fi
debs=()
for deb in "$@"; do
    [ -f "$deb" ] || { echo "$0: no file $deb" >&2; exit 2; }
    debs+=("$(realpath "$deb")")
done

# The first Debian archive apt is configured with, in either sources format.
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
         grep -oE '(https?://[^ ]+/debian)/?( |$)' | head -1 | tr -d ' ' || true)
mirror=${mirror:-http://deb.debian.org/debian}

scratch=$(mktemp -d /tmp/zelvano-try-install.XXXXXX)
root=$scratch/root
user=tech
home=/home/$user
background=()

cleanup() {
    local status=$?
    set +e
    for group in "${background[@]}"; do
        kill -- "-$group" 2>/dev/null
    done
    for group in "${background[@]}"; do
        while kill -0 -- "-$group" 2>/dev/null; do sleep 0.1; done
    done
    # Whatever still runs inside the scratch system (an apt-get cut off by a signal) holds its mounts.
    for signal in TERM TERM TERM KILL; do
        local inside=()
        for process in /proc/[0-9]*; do
            [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && inside+=("${process#/proc/}")
        done
        [ ${#inside[@]} -eq 0 ] && break
        kill -s "$signal" "${inside[@]}" 2>/dev/null
        sleep 1
    done
    for mount in dev/shm dev/pts proc; do
        mountpoint -q "$root/$mount" && umount "$root/$mount"
    done
    # Never remove a tree that still holds a mount of the machine's own folders.
    if grep -q " $scratch/" /proc/mounts; then
        echo "still mounted under $scratch, left in place" >&2
    else
        rm -rf "$scratch"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

step() { echo "== $*"; }
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# A command inside the chroot as the ordinary user, with a clean environment.
as_user() {
    chroot --userspec="$user:$user" "$root" \
        env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# Starts a command as the user in a process group of its own, which cleanup ends.
start_as_user() {
    local log=$1
    shift
    setsid chroot --userspec="$user:$user" "$root" \
        env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@" >"$log" 2>&1 &
    background+=("$!")
    started=$!
}
stop_group() {
    kill -- "-$1" 2>/dev/null || true
    while kill -0 -- "-$1" 2>/dev/null; do sleep 0.1; done
}
# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
# Starts zelvano-drive-sim and sets pty to the device it prints.
start_simulator() {
    local log=$scratch/sim-$1.log
    start_as_user "$log" zelvano-drive-sim
    wait_for 10 grep -q '/dev/pts/' "$log" || { cat "$log"; fail "zelvano-drive-sim printed no device"; }
    pty=$(grep -oE '/dev/pts/[0-9]+' "$log" | head -1)
}

step "debootstrap bookworm from $mirror"
SECONDS=0
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
    { tail -20 "$scratch/debootstrap.log"; fail "debootstrap"; }
echo "took ${SECONDS} s"
mount -t proc proc "$root/proc"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"

in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C "$@"
}
inside=()
for deb in "${debs[@]}"; do
    cp "$deb" "$root/tmp/"
    inside+=("/tmp/$(basename "$deb")")
done
in_root apt-get update -qq >"$scratch/apt.log" 2>&1 || { tail -30 "$scratch/apt.log"; fail "apt-get update"; }

# What apt would install for each package alone on the fresh system: the packages (its own
# included) and the disk space they take, summed from their Installed-Size as apt does; once as a
# plain "apt install" (recommended packages too) and once without recommends. Simulated, so
# nothing is installed yet.
footprint() {
    local plan count=0 kib=0 name version size
    plan=$(in_root apt-get install --simulate "$@" 2>&1) || { echo "$plan" >&2; fail "apt-get --simulate $*"; }
    while read -r name version; do
        size=$(in_root apt-cache show --no-all-versions "$name=$version" 2>/dev/null |
               awk '/^Installed-Size:/ { print $2; exit }')
        if [ -z "$size" ]; then
            for deb in "${inside[@]}"; do
                [ "$(dpkg-deb -f "$root$deb" Package)" = "$name" ] && size=$(dpkg-deb -f "$root$deb" Installed-Size)
            done
        fi
        count=$((count + 1))
        kib=$((kib + ${size:-0}))
    done < <(sed -nE 's/^Inst ([^ ]+) \(([^ ]+) .*/\1 \2/p' <<<"$plan")
    awk -v count="$count" -v kib="$kib" \
        'BEGIN { printf "%d package%s, %.1f MB", count, count == 1 ? "" : "s", kib * 1024 / 1e6 }'
}
step "footprint of each package on a fresh Debian 12"
for deb in "${inside[@]}"; do
    # A package of ours that it depends on is no archive's: it comes from its file too.
    wanted=("$deb")
    for other in "${inside[@]}"; do
        dpkg-deb -f "$root$deb" Depends | grep -qE "(^|, )$(dpkg-deb -f "$root$other" Package) " &&
            wanted+=("$other")
    done
    printf '%-18s %s (without recommends: %s)\n' "$(dpkg-deb -f "$root$deb" Package)" \
        "$(footprint "${wanted[@]}")" "$(footprint --no-install-recommends "${wanted[@]}")"
done

step "apt-get install ${inside[*]} xvfb xauth xdotool"
SECONDS=0
in_root apt-get install -y -qq "${inside[@]}" xvfb xauth xdotool >>"$scratch/apt.log" 2>&1 ||
    { tail -30 "$scratch/apt.log"; fail "apt-get install"; }
echo "took ${SECONDS} s"
chroot "$root" useradd --create-home --shell /bin/bash "$user"
printf 'vexlo\n' >"$root$home/password.txt"
chroot "$root" chown "$user:$user" "$home/password.txt"

step "--version of every installed program"
for program in zelvano zelvano-cli zelvano-mkfw zelvano-drive-sim; do
    [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not installed"
    as_user "/usr/bin/$program" --version | head -1
done

step "zelvano-cli against zelvano-drive-sim"
start_simulator cli
echo "simulator on $pty"
as_user zelvano-cli --port "$pty" identify || fail "identify"
SECONDS=0
out=$(as_user zelvano-cli --port "$pty" firmware update /usr/share/zelvano/firmware/demo.bin \
      --password-file "$home/password.txt" --yes 2>"$scratch/update.err") ||
    { cat "$scratch/update.err"; fail "firmware update"; }
echo "$out"
echo "update took ${SECONDS} s"
for dump in fwdump.hex fwdump_mod.hex; do
    grep -qx "dump: $home/.local/state/zelvano/$dump" <<<"$out" || fail "no dump line for $dump"
    [ -s "$root$home/.local/state/zelvano/$dump" ] || fail "$dump is missing from the state folder"
done
[ ! -e "$root/usr/bin/fwdump.hex" ] || fail "a dump landed in /usr/bin"

step "xvfb-run -a zelvano"
start_as_user "$scratch/window.log" xvfb-run -a zelvano
window=$started
sleep 5
ps -o comm= -g "$window" | grep -qx zelvano || { cat "$scratch/window.log"; fail "the window did not stay up"; }
echo "running after 5 s"
stop_group "$window"

# The window's folders are chosen when "Firmware-Update" is pressed, so the installed window is
# driven through an update: its file dialog must start in the user's firmware folder (a bare file
# name there is accepted) and the dumps must land in the user's state folder.
step "the window through a firmware update"
# zelvano-cli made the same folders; the window must make them itself.
rm -rf "$root$home/.local/share/zelvano" "$root$home"/.local/state/zelvano/fwdump*.hex
start_simulator window
cp "$(dirname "$0")/drive-window.sh" "$root/tmp/drive-window.sh"
chmod 755 "$root/tmp/drive-window.sh"
start_as_user "$scratch/drive.log" xvfb-run -a -s "-screen 0 1280x1024x24" /tmp/drive-window.sh "$pty"
driver=$started
wait "$driver" || { cat "$scratch/drive.log"; fail "driving the window"; }
cat "$scratch/drive.log"
for dump in fwdump.hex fwdump_mod.hex; do
    [ -s "$root$home/.local/state/zelvano/$dump" ] || fail "the window wrote no $dump into the state folder"
done
[ ! -e "$root/usr/bin/fwdump.hex" ] || fail "a dump landed in /usr/bin"
chroot "$root" sh -c "ls -l $home/.local/state/zelvano/fwdump*.hex"
as_user zelvano-cli --port "$pty" identify || fail "the drive does not answer after the window's update"
echo "installation checks passed"
