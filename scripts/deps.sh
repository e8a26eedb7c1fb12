#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and only those that are missing.
# Every package the project uses is named here and nowhere else. The tests run ser2net.
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config
                qt6-base-dev qt6-serialport-dev qt6-translations-l10n qt6-qpa-plugins
                libgtest-dev libgmock-dev libssl-dev
                ser2net)
bench_packages=(libbenchmark-dev)
fuzz_packages=(clang libclang-rt-14-dev)
format_packages=(clang-format git)
# The Debian packages: man pages from the manuals and --help, icon sizes from the SVG, the validators and lintian.
package_packages=(help2man lowdown librsvg2-bin desktop-file-utils appstream lintian dpkg-dev file)
# The package tried on a fresh Debian 12 in a chroot.
try_install_packages=(debootstrap)
# Zelvano cross-built for Windows: Qt's sources through apt (dpkg-source), the compiler, GoogleTest's
# sources, wine and a virtual display for the tests, the icon and the installer.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev googletest wine64 xvfb xauth librsvg2-bin nsis osslsigncode
                  openssl)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  fuzz)  wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  format) wanted=("${format_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  windows) wanted=("${build_packages[@]}" "${windows_packages[@]}") ;;
  try-install) wanted=("${try_install_packages[@]}") ;;
  all)   wanted=("${build_packages[@]}" "${bench_packages[@]}" "${fuzz_packages[@]}" "${format_packages[@]}"
                 "${package_packages[@]}" "${windows_packages[@]}" "${try_install_packages[@]}") ;;
  *) echo "usage: $0 [build|bench|fuzz|format|package|windows|try-install|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
