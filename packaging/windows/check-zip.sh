#!/usr/bin/env bash
# Checks the portable zip: exactly the files of packaging/windows/zip-contents.txt in one folder,
# its SHA-256 sum beside it, and, when a certificate was given (ZELVANO_SIGN_CERT), every program
# in it signed.
# Usage: check-zip.sh ZIP
set -euo pipefail
zip=$(realpath "$1")
cd "$(dirname "$0")"
fail() {
    echo "zip check FAILED: $*" >&2
    exit 1
}
(cd "$(dirname "$zip")" && sha256sum -c --quiet "$(basename "$zip").sha256") || fail "the SHA-256 sum does not match"
top=$(basename "$zip" .zip)
diff <(unzip -Z1 "$zip" | grep -v '/$' | sed "s|^$top/||" | sort) <(grep -v '^#' zip-contents.txt | sort) ||
    fail "the zip's files differ from zip-contents.txt (< in the zip, > in the list)"
if [ -n "${ZELVANO_SIGN_CERT:-}" ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    unzip -q "$zip" "*.exe" -d "$scratch"
    for program in "$scratch/$top"/*.exe; do
        osslsigncode verify -CAfile "$ZELVANO_SIGN_CERT" -in "$program" >/dev/null ||
            fail "$(basename "$program") is not signed with the certificate"
    done
fi
echo "The zip holds what it should: $zip"
