#!/usr/bin/env bash
# The noisy-line tables (docs/reliability.md): UPDATES whole updates per bit-error rate, each rate
# split over ZELVANO_NOISY_PARTS processes side by side (the line is paced, so they mostly wait),
# SESSIONS sessions of ZELVANO_NOISY_POLLING_SECONDS of polling per rate, and a drive cut off in
# every phase; prints every table row and each part's failures.
#   scripts/noisy.sh [UPDATES [SESSIONS]]   (default 200 and 1)
set -euo pipefail
cd "$(dirname "$0")/.."
updates=${1:-200}
sessions=${2:-1}
parts=${ZELVANO_NOISY_PARTS:-8}
polling=${ZELVANO_NOISY_POLLING_SECONDS:-600}
tests=build/ci/tests/bin/test_system
logs=$(mktemp -d)
per=$(((updates + parts - 1) / parts))
export QT_QPA_PLATFORM=offscreen
for rate in OneIn1000000 OneIn100000 OneIn10000 OneIn1000; do
    for part in $(seq 0 $((parts - 1))); do
        ZELVANO_NOISY_UPDATES=$per ZELVANO_NOISY_SEED_OFFSET=$((part * per)) \
            "$tests" --gtest_filter="Rates/NoisyUpdate.*/${rate}_0" >"$logs/update-$rate-$part.log" 2>&1 &
    done
    ZELVANO_NOISY_UPDATES=$updates "$tests" --gtest_filter="Rates/NoisyCutOff.*/$rate" >"$logs/cut-$rate.log" 2>&1 &
done
for rate in OneIn100000 OneIn10000 OneIn1000; do
    ZELVANO_NOISY_SESSIONS=$sessions ZELVANO_NOISY_POLLING_SECONDS=$polling \
        "$tests" --gtest_filter="Rates/NoisySession.*/$rate" >"$logs/session-$rate.log" 2>&1 &
done
status=0
wait || status=$?
grep -hE '^(\||whole|drive cut|\[  FAILED)|Failure|seed [0-9]+:' "$logs"/*.log | sort -u
echo "logs: $logs"
exit "$status"
