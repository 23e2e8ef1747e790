#!/usr/bin/env bash
# Runs the MPRIS benchmarks against two real players: mpv with the mpv-mpris script on a private
# session bus, both playing generated tones. Options go to the benchmark program.
# Usage: bench/mpris_poll.sh BENCHMARK_PROGRAM [benchmark options]
set -euo pipefail
program="$1"
shift
E2E_WORK="$(mktemp -d /tmp/corvane-mpris-bench.XXXXXX)"
e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$(dirname "$0")/../tests/e2e/mpris_session.sh"
trap 'mpris_end; rm -rf "$E2E_WORK"' EXIT

mpris_start_bus
for player in 1 2; do
  mpris_tone "$E2E_WORK/tone_$player.wav" $((400 + 100 * player)) 20
  mpris_start_player "$player" "$E2E_WORK/tone_$player.wav"
  mpris_call "$MPRIS_NAME" Play
done
"$program" "$@"
