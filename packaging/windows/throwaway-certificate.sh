#!/usr/bin/env bash
# Makes a self-signed code-signing certificate and its key, good for two days: CI signs the
# delivery with it to check the signing step. Never for a release.
# Usage: throwaway-certificate.sh FOLDER (writes FOLDER/certificate.pem and FOLDER/key.pem)
set -euo pipefail
mkdir -p "$1"
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=Zelvano Testsignatur (nur CI)" \
    -addext "keyUsage=digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$1/key.pem" -out "$1/certificate.pem" 2>/dev/null
