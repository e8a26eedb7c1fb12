#!/usr/bin/env bash
# Builds Qt base for 64-bit Windows from Debian's own source package with MinGW-w64, into
# build/windows-qt/install. The host's Qt tools (moc, rcc, uic) serve the cross build as they are.
# The build is kept: it is redone only when the configure options or this script change.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

options_file=packaging/windows/qt-configure.txt
root=$project/build/windows-qt
install=$root/install
recipe=$(cat "$options_file" "$0" cmake/mingw-w64-x86_64.cmake | sha256sum | cut -d' ' -f1)

if [ -f "$install/recipe" ] && [ "$(cat "$install/recipe")" = "$recipe" ]; then
    exit 0
fi

# A private apt configuration that asks the system's mirrors for source packages; the system's own
# apt files stay untouched. Apt checks the files against the signed index it fetched.
fetch_source() {
    rm -rf "$root/apt" "$root/source"
    mkdir -p "$root/apt/lists/partial" "$root/apt/cache/archives/partial" "$root/source"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$root/apt/debian-src.sources"
    local apt_options=(-o Dir::Etc::SourceList="$root/apt/debian-src.sources"
                       -o Dir::Etc::SourceParts=/nonexistent -o Dir::State::Lists="$root/apt/lists"
                       -o Dir::Cache="$root/apt/cache")
    apt-get "${apt_options[@]}" update -qq
    (cd "$root/source" && apt-get "${apt_options[@]}" source --download-only -qq qt6-base 2>/dev/null)
    dpkg-source -x "$root"/source/qt6-base_*.dsc "$root/source/qtbase" >/dev/null 2>&1
}

echo "Building Qt for Windows into $install (once; logs in $root)"
rm -rf "$root/build" "$install"
[ -x "$root/source/qtbase/configure" ] || fetch_source

# One option (with its value) a line.
read -ra options <<<"$(tr '\n' ' ' <"$options_file")"
mkdir -p "$root/build"
cd "$root/build"
"$root/source/qtbase/configure" -prefix "$install" "${options[@]}" -qt-host-path /usr -- \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" >"$root/configure.log" 2>&1
cmake --build . --parallel "${ZELVANO_QT_JOBS:-$(nproc)}" >"$root/build.log" 2>&1
cmake --install . >/dev/null
echo "$recipe" >"$install/recipe"
cd "$project"
rm -rf "$root/build" "$root/source" "$root/apt"
