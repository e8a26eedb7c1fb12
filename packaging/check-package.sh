#!/usr/bin/env bash
# Checks the built packages without installing them: lintian, what each package holds and needs,
# the desktop entry and AppStream validators, the man pages, the dependencies apt would resolve,
# every program's --version from the unpacked contents, and where an installed zelvano-cli puts its
# dumps.
#   packaging/check-package.sh zelvano_*.deb zelvano-cli_*.deb zelvano-drive-sim_*.deb zelvano-mkfw_*.deb
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 PACKAGE.deb..." >&2
    exit 2
fi
debs=()
for deb in "$@"; do
    debs+=("$(realpath "$deb")")
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

step() { echo "== $*"; }

step "lintian"
for deb in "${debs[@]}"; do
    lintian --fail-on error,warning "$deb"
done

# Each package: a file it must hold, a file it must not hold, and a library it must not need.
step "what each package holds and needs"
holds() {
    local package=$1 must=$2 mustNot=$3 library=$4 deb="" candidate
    for candidate in "${debs[@]}"; do
        [ "$(dpkg-deb -f "$candidate" Package)" = "$package" ] && deb=$candidate
    done
    [ -n "$deb" ] || { echo "no package $package among $*"; exit 1; }
    local contents
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    grep -qx "./$must" <<<"$contents" || { echo "$package lacks /$must"; exit 1; }
    ! grep -q "^./$mustNot" <<<"$contents" || { echo "$package holds /$mustNot"; exit 1; }
    ! dpkg-deb -f "$deb" Depends | grep -q "$library" || { echo "$package needs $library"; exit 1; }
    echo "$package: $(dpkg-deb -f "$deb" Installed-Size) KiB, depends on $(dpkg-deb -f "$deb" Depends)"
}
holds zelvano usr/share/doc/zelvano/README.md usr/bin/zelvano-cli qt6-translations
holds zelvano-cli usr/share/doc/zelvano-cli/manual.md usr/share/applications libqt6widgets
holds zelvano-drive-sim usr/share/man/man1/zelvano-drive-sim.1.gz usr/share/zelvano libqt6
holds zelvano-mkfw usr/share/doc/zelvano-mkfw/manual.md usr/bin/zelvano-cli libqt6
dpkg-deb -f "$(ls "${debs[@]}" | grep '/zelvano_')" Recommends | grep -qx qt6-translations-l10n ||
    { echo "the window does not recommend Qt's translations"; exit 1; }
! grep -q modalias "$(dirname "$0")/de.vexlo.Zelvano.metainfo.xml" ||
    { echo "the AppStream metainfo claims devices"; exit 1; }

step "contents"
root=$scratch/root
for deb in "${debs[@]}"; do
    dpkg-deb -x "$deb" "$root"
done
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
for page in "$root"/usr/share/man/man1/*.1.gz; do
    MANWIDTH=80 man -l "$page" 2>&1 >/dev/null | (! grep .) || { echo "man page $page does not render cleanly"; exit 1; }
done
# The client's manual has the sections a user looks for.
manual=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/zelvano-cli.1.gz" 2>/dev/null)
for section in NAME SYNOPSIS COMMANDS OPTIONS PASSWORDS SIGNALS "SEVERAL DRIVES" "THE LOG" "EXIT STATUS" FILES; do
    grep -qx "$section" <<<"$manual" || { echo "zelvano-cli(1) has no section $section"; exit 1; }
done
bash -n "$root"/usr/share/bash-completion/completions/zelvano-cli
apt-get install --simulate --quiet "${debs[@]}" >/dev/null

step "--version of every program"
for program in zelvano zelvano-cli zelvano-mkfw zelvano-drive-sim; do
    output=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version)
    echo "$output" | head -1
    echo "$output" | head -1 | grep -qiE "^$program [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ \(Qt [0-9.]+\), Build [^ ]+$" ||
        { echo "$program --version printed: $output"; exit 1; }
done

# An installed program cannot write its own folder: the dumps go to the user's state folder and
# zelvano-cli says so. The demo file for another product is dumped before it is refused, so no
# drive is needed. Run as an ordinary user, since root may write anywhere.
step "dumps of an installed zelvano-cli"
home=$scratch/home
mkdir -p "$home"
printf 'vexlo\n' >"$home/password.txt"
chmod -R a-w "$root/usr/bin"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
set +e
out=$(env -i PATH=/usr/bin:/bin HOME="$home" "${as_user[@]}" "$root/usr/bin/zelvano-cli" firmware update \
      "$root/usr/share/zelvano/firmware/demo-other-product.bin" --password-file "$home/password.txt" 2>"$scratch/err")
code=$?
set -e
dump=$home/.local/state/zelvano/fwdump.hex
if [ "$code" -ne 8 ] || [ "$out" != "dump: $dump" ] || [ ! -s "$dump" ] ||
   [ ! -d "$home/.local/share/zelvano/firmware" ] || [ -e "$root/usr/bin/fwdump.hex" ]; then
    echo "expected exit 8, \"dump: $dump\" and the user's folders; got exit $code, \"$out\":"
    cat "$scratch/err"
    exit 1
fi
echo "$out"
echo "package checks passed"
