#!/usr/bin/env bash
# Two consoles on one library index: a start with two music folders, then two consoles at once,
# each with one of the folders and a new track in it. Each scan keeps the other folder's rows
# (a console removes only the files gone from its own folders), and both write the index in
# turn without a line on the standard error stream.
# Usage: console_library_two.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin library_two "$1" "$2"

second_pid=""
# The second console ends with the run, before the first and the X server.
end_second() {
  local status=$?
  if [[ -n "$second_pid" ]]; then
    kill "$second_pid" 2>/dev/null || true
    wait "$second_pid" 2>/dev/null || true
  fi
  set +e
  (exit "$status") # e2e_cleanup reads the run's status from $?
  e2e_cleanup
}
trap end_second EXIT

tone() { sox -n -r 44100 -c 1 "$1" synth 1 sine 440; }
mkdir -p "$E2E_WORK/A" "$E2E_WORK/B" "$E2E_WORK/second"
for track in 1 2; do
  tone "$E2E_WORK/A/a$track.wav"
  tone "$E2E_WORK/B/b$track.wav"
done
export XDG_DATA_HOME="$E2E_WORK/data" XDG_CACHE_HOME="$E2E_WORK/cache"
index="$XDG_DATA_HOME/corvane/library.sqlite"
rows() {
  sqlite3 -readonly "$index" "SELECT path FROM tracks ORDER BY path" 2>/dev/null |
    sed "s|^$E2E_WORK/||" | paste -sd ' '
}
wait_for_rows() {
  for _ in $(seq 200); do
    [[ "$(rows)" == "$1" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the index holds '$(rows)', not '$1'"
}

e2e_start_program --library --music "$E2E_WORK/A" --music "$E2E_WORK/B"
wait_for_rows "A/a1.wav A/a2.wav B/b1.wav B/b2.wav"
kill "$E2E_PROGRAM_PID"
wait "$E2E_PROGRAM_PID" 2>/dev/null || true
E2E_PROGRAM_PID=""

tone "$E2E_WORK/A/a3.wav"
tone "$E2E_WORK/B/b3.wav"
e2e_start_program --library --music "$E2E_WORK/A"
(
  cd "$E2E_WORK/second"
  ASAN_OPTIONS=detect_leaks=0 exec "$E2E_PROGRAM" --library --music "$E2E_WORK/B" \
    >"$E2E_WORK/second/stdout.txt" 2>"$E2E_WORK/second/stderr.txt"
) &
second_pid=$!
wait_for_rows "A/a1.wav A/a2.wav A/a3.wav B/b1.wav B/b2.wav B/b3.wav"
# Both scans are over once both new tracks are in: a removal would have come with them.
[[ "$(xdotool search --onlyvisible --name "Corvane - Library" | wc -l)" == 2 ]] ||
  e2e_fail "the two consoles' libraries are not both open"
sleep 1 # only for the screenshot: the second console's window shows its tracks
e2e_screenshot library_two
for errors in "$E2E_WORK/stderr.txt" "$E2E_WORK/second/stderr.txt"; do
  if grep "library" "$errors"; then e2e_fail "a console said something of its library"; fi
done
e2e_expect_no_reports
echo "PASS: two consoles on one library index"
