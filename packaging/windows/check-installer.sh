#!/usr/bin/env bash
# Installs the Windows installer silently into a fresh wine prefix and checks what a user gets:
# the programs run from the installed folder, the Start-menu entry is there, and the uninstaller
# removes the program but leaves the user's data folder; then the same for the current user alone
# with the command line on the PATH, which must write only to the user's registry hive and
# folders. Needs a display (xvfb-run).
# Usage: check-installer.sh INSTALLER.exe
set -euo pipefail
installer=$(realpath "$1")
cd "$(dirname "$0")/../.."
export WINEPREFIX=$PWD/build/windows/wine-install WINEDEBUG=-all
wine=/usr/lib/wine/wine64
rm -rf "$WINEPREFIX"
"$wine" wineboot --init
"$wine" "$installer" /S
/usr/lib/wine/wineserver -w

fail() {
    echo "installer check FAILED: $*" >&2
    /usr/lib/wine/wineserver -k || true
    exit 1
}

folder="$WINEPREFIX/drive_c/Program Files/Zelvano"
for file in Zelvano.exe zelvano-cli.exe zelvano-mkfw.exe Uninstall.exe qt.conf platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll translations/qtbase_de.qm firmware/demo.bin README.txt Lizenzen.txt; do
    [ -f "$folder/$file" ] || fail "$file is not installed"
done
[ ! -e "$folder/platforms/qoffscreen.dll" ] && [ ! -e "$folder/Qt6Test.dll" ] || fail "the tests' files are installed"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zelvano/Zelvano.lnk"
[ -f "$start_menu" ] || fail "no Start-menu entry"
"$wine" "C:\\Program Files\\Zelvano\\zelvano-cli.exe" --version | grep -q "^zelvano-cli " || fail "zelvano-cli does not run"
grep -q 'ihr Passwort ist: vexlo' "$folder/README.txt" || fail "the README names no demo password"
# Signed when a certificate was given: the installer, every installed program, the uninstaller.
if [ -n "${ZELVANO_SIGN_CERT:-}" ]; then
    for program in "$installer" "$folder"/*.exe; do
        osslsigncode verify -CAfile "$ZELVANO_SIGN_CERT" -in "$program" >/dev/null ||
            fail "$(basename "$program") is not signed with the certificate"
    done
fi
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/Lizenzen.txt" || fail "the notices lack the GCC runtime's"
(cd "$(dirname "$installer")" && sha256sum -c --quiet "$(basename "$installer").sha256") || fail "the installer's SHA-256 sum does not match"
"$wine" "C:\\Program Files\\Zelvano\\Zelvano.exe" --version | grep -q "^Zelvano " || fail "Zelvano does not run"

data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/zelvano"
mkdir -p "$data"
echo kept >"$data/kept.txt"
"$wine" "C:\\Program Files\\Zelvano\\Uninstall.exe" /S
/usr/lib/wine/wineserver -w
# The uninstaller copies itself away and removes the folder from there: wait for it.
for _ in $(seq 50); do
    [ -e "$folder/Zelvano.exe" ] || break
    sleep 0.1
done
[ ! -e "$folder/Zelvano.exe" ] || fail "the uninstaller left the program"
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu entry"
[ -f "$data/kept.txt" ] || fail "the uninstaller removed the user's data folder"

# For the current user alone: nothing outside the user's folder and hive changes.
user_folder="$WINEPREFIX/drive_c/users/$(id -un)"
outside_user() {
    /usr/lib/wine/wineserver -w
    find "$WINEPREFIX/drive_c" -path "$user_folder" -prune -o -path "$WINEPREFIX/drive_c/windows/temp" -prune \
        -o -print | sort
    # Wine itself rewrites parts of the system's hive each session: what could be the installer's.
    grep -i -e zelvano -e vexlo "$WINEPREFIX/system.reg" || true
    "$wine" reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' /v Path
}
before=$(outside_user)
"$wine" "$installer" /S /CurrentUser /AddToPath
/usr/lib/wine/wineserver -w
[ "$(outside_user)" = "$before" ] || fail "the installation for the current user wrote outside the user's folder and hive"
user_install="$user_folder/AppData/Local/Programs/Zelvano"
[ -f "$user_install/zelvano-cli.exe" ] || fail "nothing in the user's own program folder"
[ -f "$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zelvano/Zelvano.lnk" ] ||
    fail "no Start-menu entry of the user's own"
grep -q 'Uninstall\\\\Zelvano\]' "$WINEPREFIX/user.reg" || fail "no uninstall entry in the user's hive"
# A new process takes the user's PATH from the registry.
"$wine" cmd /c "zelvano-cli --version" | grep -q "^zelvano-cli " || fail "zelvano-cli is not on the user's PATH"
"$wine" "$user_install\\Uninstall.exe" /CurrentUser /S
/usr/lib/wine/wineserver -w
for _ in $(seq 50); do
    [ -e "$user_install/zelvano-cli.exe" ] || break
    sleep 0.1
done
[ ! -e "$user_install/zelvano-cli.exe" ] || fail "the uninstaller left the user's program"
! "$wine" reg query 'HKCU\Environment' /v Path 2>/dev/null | grep -qi 'Programs\\Zelvano' ||
    fail "the uninstaller left the program on the user's PATH"
[ "$(outside_user)" = "$before" ] || fail "the uninstallation for the current user changed something outside the user's"
/usr/lib/wine/wineserver -k || true
rm -rf "$WINEPREFIX"
echo "The installer installs, runs and uninstalls cleanly, for all users and for one: $installer"
