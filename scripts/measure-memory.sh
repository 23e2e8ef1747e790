#!/usr/bin/env bash
# Measures the Linux program's memory under a private Xvfb with both decks playing: its
# resident size (VmRSS) and peak resident size (VmHWM) from /proc, after it has played for a
# few seconds. A measurement to read, not a test.
# Usage: measure-memory.sh [PROGRAM] (the release build's program by default)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/xvfb_session.sh"
program="${1:-$root/build/linux-release/src/sdl/corvane}"
# The controls are clicked where the release build's layout probe places them.
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$root/build/linux-release/tests/e2e/layout-probe}"
e2e_begin memory "$program" "$(mktemp -d /tmp/corvane-memory.XXXXXX)"
e2e_start_program --trace-queries
trace="$E2E_WORK/trace.jsonl"

# The status poll finds both players and hides the Scan button over the transport rows.
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
e2e_on click PlayButton1
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
e2e_on click PlayButton2
e2e_wait_for "$trace" '{"player":2,"command":40045,"lparam":1000}'
sleep 5

grep -E '^(VmHWM|VmRSS|RssAnon|RssFile|RssShmem):' "/proc/$E2E_PROGRAM_PID/status"
# The graphics stack the host does without: OpenGL, EGL and Mesa's drivers.
echo "GL libraries mapped: $(grep -oE '/[^/ ]*(libGL|libEGL|libgallium|libLLVM|_dri)[^/ ]*$' \
  "/proc/$E2E_PROGRAM_PID/maps" | sort -u | wc -l)"
# Where the resident memory is: the mappings holding the most, in kB (the unnamed ones are
# anonymous memory besides the heap; /SYSV... is the windows' pictures shared with the X
# server).
echo "Resident by mapping (kB):"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "(anonymous)" : $6) }
  /^Rss:/ { rss[name] += $2 }
  END { for (name in rss) print rss[name], name }' "/proc/$E2E_PROGRAM_PID/smaps" |
  sort -rn | head -n 12
e2e_on click Exit_Panel
e2e_wait_for_exit
rm -rf "$E2E_ARTIFACTS"
