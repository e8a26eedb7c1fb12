#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and only those that are missing.
# Every package the project uses is named here and nowhere else.
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config
                qt6-base-dev qt6-serialport-dev qt6-translations-l10n qt6-qpa-plugins
                libgtest-dev libgmock-dev libssl-dev)
bench_packages=(libbenchmark-dev)
fuzz_packages=(clang libclang-rt-14-dev)
format_packages=(clang-format git)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  fuzz)  wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  format) wanted=("${format_packages[@]}") ;;
  all)   wanted=("${build_packages[@]}" "${bench_packages[@]}" "${fuzz_packages[@]}" "${format_packages[@]}") ;;
  *) echo "usage: $0 [build|bench|fuzz|format|all]" >&2; exit 2 ;;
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
