#!/usr/bin/env bash
# Signs Windows programs with Authenticode (osslsigncode, SHA-256) in place and checks each
# signature against the certificate.
# Usage: sign.sh CERTIFICATE.pem KEY.pem FILE...
# With no network here, no time stamp is asked for: a release certificate's signatures then end
# with the certificate.
set -euo pipefail
certificate=$1
key=$2
shift 2
for file in "$@"; do
    osslsigncode sign -certs "$certificate" -key "$key" -h sha256 -n Zelvano -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
    osslsigncode verify -CAfile "$certificate" -in "$file" >/dev/null
done
