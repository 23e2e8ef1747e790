#!/usr/bin/env bash
# The soak of the whole console for as long as asked: random input and playlist changes on the
# simulated studio and virtual time, every invariant checked after every event, and the live
# allocations flat. Builds the debug preset (sanitizers on) unless a built folder is given.
#   scripts/soak.sh [virtual minutes (600)] [seed (a new one)] [build folder]
# A fault is reported with its seed and the events that led to it; the same seed repeats it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

minutes="${1:-600}"
seed="${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
build="${3:-}"
if [[ -z "$build" ]]; then
  build="$root/build/linux-debug"
  bash "$root/scripts/setup.sh"
  (
    cd "$root"
    cmake --preset linux-debug >/dev/null
    cmake --build --preset linux-debug -j 6 --target console_soak_tests
  )
fi
echo "soak: $minutes virtual minutes from seed $seed"
exec "$build/tests/app/console_soak_tests" --minutes="$minutes" --seed="$seed"
