#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) from its committed seeds and fails on any
# finding: a crash, a wrong answer, a leak, a sanitizer report, a run that hangs or runs out of
# memory. The seeds are copied to a scratch corpus, so what the fuzzer adds stays out of the tree.
#
#   scripts/fuzz.sh [SECONDS]
#
# ZELVANO_FUZZ_JOBS   targets run at once (default 1)
# ZELVANO_FUZZ_BUILD  build folder (default build/fuzz); each target's log and any finding
#                     (crash-*, leak-*, timeout-*, oom-*) land in <build>/findings/<target>/
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
parallel="${ZELVANO_FUZZ_JOBS:-1}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZELVANO_FUZZ_BUILD:-$root/build/fuzz}"

# Each target with the longest input worth trying: a drive frame with noise around it, a reply
# that can fill any capacity, a whole firmware file with bytes behind it, the plaintext of every
# section, a numeric field's text, a HEX file of some records, a few command-line values, the
# tool's bytes of several requests, a serial device server's greeting, answers and data, a password
# input past its 4 KiB bound, a kept copy with a bootloader ahead, a lock file, a device list, a
# network address, a command line of some arguments.
targets=(
  "receive_frame 1024"
  "boot_reply 9000"
  "firmware_file 17000"
  "firmware_sections 16700"
  "whole_number 256"
  "intel_hex 4096"
  "cli_values 512"
  "sim_frames 2048"
  "telnet_stream 1024"
  "password_text 4200"
  "kept_copy 128"
  "lock_file 256"
  "device_strings 1024"
  "net_address 300"
  "command_line 1024"
)

"$root/scripts/deps.sh" fuzz
(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
cmake --build "$build" --target zelvano_fuzz

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# Runs one target and leaves its exit status (0: nothing found) in <scratch>/<target>.status.
run_target() {
  local name="$1" max_len="$2"
  local corpus="$scratch/$name" findings="$build/findings/$name" status=0
  mkdir -p "$corpus" "$findings"
  cp "$root/fuzz/corpus/$name/"* "$corpus/"
  "$build/bin/zelvano_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    >"$findings/fuzz.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$name.status"
}

running() { jobs -pr | wc -l; }

for entry in "${targets[@]}"; do
  read -r name max_len <<<"$entry"
  while [ "$(running)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$name" "$max_len" &
done
wait

failed=0
for entry in "${targets[@]}"; do
  read -r name _ <<<"$entry"
  log="$build/findings/$name/fuzz.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  if [ "$(cat "$scratch/$name.status")" = 0 ]; then verdict=ok; else verdict=FINDING; failed=1; fi
  printf '%-14s %-8s %s executions in %s s\n' "$name" "$verdict" "${runs:-?}" "$seconds"
  if [ "$verdict" != ok ]; then
    tail -n 40 "$log" >&2
  fi
done
exit "$failed"
