#!/usr/bin/env bash
# The Linux program under Xvfb, the tap tempo through real clicks held as a finger holds them:
# runs of taps 400, 480 and 500 ms apart on deck 2's BPM counter, each held 80 or 120 ms, and
# gaps of 500 then 520 ms pressed and released at once. Every second tap is the second press of
# what the system calls a double click and must count all the same, and every tap counts at its
# press, however long it is held, and at the X server's time of the press, however late the
# console reads it. Each run's tempo is read back from the song file after SAVE on deck 2.
# Usage: console_taps.sh PROGRAM SONGS_TOOL ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
# shellcheck source=tests/e2e/tap_tempo.sh
source "$(dirname "$0")/tap_tempo.sh"
songs_tool="$2"
[[ -x "$songs_tool" ]] || e2e_fail "no song tool at $songs_tool"
e2e_begin taps "$1" "$3"
trace="$E2E_WORK/trace.jsonl"
songs="$E2E_WORK/Songs.CVN"

counter2=() save2=()
layout_point counter2 Form1 BPM_Counter2
layout_point save2 Form1 Save2

# The BPM that the song file holds for deck 2's song, as corvane-songs lists it.
stored_bpm() {
  (cd "$E2E_WORK" && "$songs_tool" list) | sed -n 's/^" Velvet Engine "  BPM \([0-9.]*\) .*/\1/p'
}

# When the song file was last written, to the nanosecond; empty while there is none.
modified() {
  stat -c %.9Y "$songs" 2>/dev/null || true
}

# run_taps COMMAND...: a pause that ends any run and a click that ends it, then the taps that
# COMMAND gives, SAVE and the tempo stored.
run_taps() {
  local saved _
  saved=$(modified)
  sleep 1.1
  xdotool mousedown 1 mouseup 1
  sleep 1.1
  "$@"
  sleep 0.2
  e2e_click "${save2[@]}"
  for _ in $(seq 100); do
    [[ "$(modified)" != "$saved" ]] && break
    sleep 0.1
  done
  e2e_move "${counter2[@]}"
  stored_bpm
}

# held_taps HOLD_MS GAP_MS...: one tap and a tap after each gap, each held HOLD_MS (tap_steps).
held_taps() {
  tap_steps "$@"
  xdotool "${TAP_STEPS[@]}"
}

# late_tap: three taps 500 ms apart in one xdotool run, while the console is stopped (as a
# loaded machine may deschedule it) from about 300 to 700 ms after the first: the second waits
# some 200 ms before the console reads it. Each counts at the X server's time of its press, not
# when it was read.
late_tap() {
  (
    sleep 0.3
    kill -STOP "$E2E_PROGRAM_PID"
    sleep 0.4
    kill -CONT "$E2E_PROGRAM_PID"
  ) &
  local stopper=$!
  xdotool mousedown 1 mouseup 1 sleep 0.5 mousedown 1 mouseup 1 sleep 0.5 mousedown 1 mouseup 1
  wait "$stopper"
}

# expect_taps SHOWN WHAT COMMAND...: the run of COMMAND's taps shows SHOWN. The gaps are kept by
# xdotool and the program to a few milliseconds; on a loaded machine a run may miss by a few,
# so it gets five tries to show SHOWN exactly, and then passes within 3 per cent. A lost tap
# shows half the tempo or none at all, which no try hides.
expect_taps() {
  local shown="$1" what="$2" got try
  shift 2
  for try in 1 2 3 4 5; do
    got=$(run_taps "$@")
    [[ "$got" == "$shown.000" ]] && return 0
    echo "$what: $got instead of $shown (try $try)" >&2
  done
  tap_tempo_near "$shown" "$got" || e2e_fail "$what show $got, not $shown"
}

e2e_start_program --trace-queries
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
e2e_move "${counter2[@]}"
xdotool mousedown 1 mouseup 1  # a first run started, so that each run below begins alike

expect_taps 150 "taps 400 ms apart held 80 ms" held_taps 80 400 400 400 400
expect_taps 125 "taps 480 ms apart held 80 ms" held_taps 80 480 480 480 480
expect_taps 120 "taps 500 ms apart held 120 ms" held_taps 120 500 500 500 500
expect_taps 119 "taps 500 then 520 ms apart" held_taps 0 500 520
expect_taps 120 "taps 500 ms apart, one read 200 ms late" late_tap

e2e_screenshot console_taps
e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
e2e_expect_no_reports
echo "PASS"
