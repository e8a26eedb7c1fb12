#!/usr/bin/env bash
# Fails when a tracked C++ file anywhere (sources, headers, inline parts; product, tests, fuzz and
# bench alike) differs from what clang-format makes of it (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.cc' '*.cxx' '*.h' '*.hh' '*.hpp' '*.inl' | xargs -0 -r clang-format --dry-run --Werror
echo "Every tracked C++ file is formatted."
