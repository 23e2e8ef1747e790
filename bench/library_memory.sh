#!/usr/bin/env bash
# The console's memory with the library open on a large music folder beside the console without
# it: VmRSS of the release build's program on the simulated studio under a private Xvfb, once
# the library's scan has settled (its resident size unchanged for three seconds). A measurement
# to read, not a test. The folder is the one music_library_bench makes (100,000 tagged files).
# Usage: library_memory.sh MUSIC_FOLDER [PROGRAM]
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/xvfb_session.sh"
music="$1"
program="${2:-$root/build/linux-release/src/sdl/corvane}"
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$root/build/linux-release/tests/e2e/layout-probe}"
e2e_begin library-memory "$program" "$(mktemp -d /tmp/corvane-library-memory.XXXXXX)"
export XDG_DATA_HOME="$E2E_WORK/data" XDG_CACHE_HOME="$E2E_WORK/cache"

# The resident size in kB once it has stayed the same for three seconds in a row.
settled_rss() {
  local last="" same=0 now
  while ((same < 3)); do
    sleep 1
    now=$(awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PROGRAM_PID/status")
    if [[ "$now" == "$last" ]]; then same=$((same + 1)); else same=0; fi
    last="$now"
  done
  echo "$last"
}

measure() {
  e2e_start_program --trace-queries "$@"
  e2e_wait_for "$E2E_WORK/trace.jsonl" '{"player":2,"query":104,"wparam":0,"answer":0}'
  settled_rss
  kill "$E2E_PROGRAM_PID"
  wait "$E2E_PROGRAM_PID" 2>/dev/null || true
  E2E_PROGRAM_PID=""
}

without=$(measure)
first=$(measure --library --music "$music")
again=$(measure --library --music "$music")
echo "VmRSS without the library: $without kB"
echo "with it, the first scan: $first kB (+$(((first - without) / 1024)) MB)"
echo "with it, from the index: $again kB (+$(((again - without) / 1024)) MB)"
rm -rf "$E2E_ARTIFACTS"
