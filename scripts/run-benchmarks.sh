#!/usr/bin/env bash
# Runs every benchmark executable in BIN_DIR. The crypto benchmark runs twice: against OpenSSL with
# its processor extensions masked, and with them.
set -euo pipefail
bin=$1
for benchmark in "$bin"/zelvano_bench_*; do
    [ -x "$benchmark" ] || continue
    echo "== $(basename "$benchmark")"
    if [ "$(basename "$benchmark")" = zelvano_bench_crypto ]; then
        echo "-- OpenSSL with its processor extensions masked (OPENSSL_ia32cap=0)"
        OPENSSL_ia32cap=0 "$benchmark"
        echo "-- OpenSSL with its processor extensions"
    fi
    "$benchmark"
done
