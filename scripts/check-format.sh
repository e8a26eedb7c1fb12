#!/usr/bin/env bash
# Fails when a tracked C++ file anywhere (every ending in cmake/CppExtensions.txt: sources, headers,
# inline parts, module interfaces; product, tests, fuzz and bench alike) differs from what
# clang-format makes of it (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
patterns=()
while read -r kind ending; do
    case "$kind" in
    source | header) patterns+=("*.$ending") ;;
    esac
done <cmake/CppExtensions.txt
git ls-files -z -- "${patterns[@]}" | xargs -0 -r clang-format --dry-run --Werror
echo "Every tracked C++ file is formatted."
