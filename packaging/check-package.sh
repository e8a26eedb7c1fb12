#!/usr/bin/env bash
# Checks a built zelvano_*.deb without installing it: lintian, the desktop entry and AppStream
# validators, the man pages, the dependencies apt would resolve, every program's --version from the
# unpacked contents, and where an installed zelvano-cli puts its dumps.
#   packaging/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

step() { echo "== $*"; }

step "lintian"
lintian --fail-on error,warning "$deb"

step "contents"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
for page in "$root"/usr/share/man/man1/*.1.gz; do
    MANWIDTH=80 man -l "$page" 2>&1 >/dev/null | (! grep .) || { echo "man page $page does not render cleanly"; exit 1; }
done
bash -n "$root"/usr/share/bash-completion/completions/zelvano-cli
apt-get install --simulate --quiet "$deb" >/dev/null

step "--version of every program"
for program in zelvano zelvano-cli zelvano-mkfw zelvano-drive-sim; do
    output=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version)
    echo "$output" | head -1
    echo "$output" | head -1 | grep -qiE "^$program [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ \(Qt [0-9.]+\)$" ||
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
