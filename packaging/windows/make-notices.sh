#!/usr/bin/env bash
# Writes the third-party notices of the Windows delivery: Qt (LGPL 3), the compiler's runtime
# (GPL 3 with the GCC Runtime Library Exception) and winpthreads, each with where it comes from,
# taken from the Debian packages the build uses.
# Usage: make-notices.sh QT-VERSION OUTPUT
set -euo pipefail
qt_version=$1
output=$2
gcc_copyright=/usr/share/doc/gcc-mingw-w64-base/copyright
mingw_copyright=/usr/share/doc/mingw-w64-x86-64-dev/copyright

# stanza FILE HEADER: the stanza of a Debian copyright file that begins with HEADER, to its blank line.
stanza() {
    awk -v header="$2" '$0 == header {found = 1} found && /^$/ {exit} found {print}' "$1"
}

{
    printf 'Zelvano enthält Software Dritter. Ihre Lizenzen folgen.\r\n'
    printf 'Zelvano contains third-party software. Its licences follow.\r\n\r\n'
    printf '==== Qt %s (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll,\r\n' "$qt_version"
    printf '     styles\\qwindowsvistastyle.dll, translations\\qtbase_de.qm) ====\r\n\r\n'
    printf 'Copyright (C) The Qt Company Ltd. and other contributors.\r\n'
    printf 'Qt is used under the GNU Lesser General Public License version 3 (below, with the GNU\r\n'
    printf 'General Public License version 3 it builds on). Qt is linked dynamically: the Qt DLLs in\r\n'
    printf 'this folder may be replaced by other builds of the same version.\r\n'
    printf 'Source: Debian 12 source package qt6-base %s (https://sources.debian.org/src/qt6-base/),\r\n' \
        "$(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || echo "$qt_version")"
    printf 'built unchanged with MinGW-w64 and the configure options of packaging/windows/qt-configure.txt\r\n'
    printf 'in the Zelvano sources (scripts/windows-qt.sh).\r\n\r\n'
    printf '==== GCC runtime (libstdc++-6.dll, libgcc_s_seh-1.dll) ====\r\n\r\n'
    stanza "$gcc_copyright" "GCC RUNTIME LIBRARY EXCEPTION" | sed 's/$/\r/'
    awk '/^GCC RUNTIME LIBRARY EXCEPTION/ {found = 1} found && /^(Files|License):/ {exit} found {print}' \
        "$gcc_copyright" | sed '1,/^$/d; s/$/\r/'
    printf '\r\n==== winpthreads (libwinpthread-1.dll) ====\r\n\r\n'
    for header in "Files: mingw-w64-libraries/winpthreads/*" "Files: mingw-w64-libraries/winpthreads/include/pthread.h" \
                  "Files: mingw-w64-libraries/winpthreads/src/clock.c" \
                  "Files: mingw-w64-libraries/winpthreads/src/libgcc/dll_math.c" "License: expat" "License: BSD-3-clause"; do
        stanza "$mingw_copyright" "$header" | sed 's/$/\r/'
        printf '\r\n'
    done
    printf '==== GNU Lesser General Public License, version 3 ====\r\n\r\n'
    sed 's/$/\r/' /usr/share/common-licenses/LGPL-3
    printf '\r\n==== GNU General Public License, version 3 ====\r\n\r\n'
    sed 's/$/\r/' /usr/share/common-licenses/GPL-3
} >"$output"
