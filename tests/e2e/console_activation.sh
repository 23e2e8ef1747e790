#!/usr/bin/env bash
# The Linux program under Xvfb: a click that activates the console acts at once, as on Windows.
# Eight times the studio window takes the focus, then one xdotool call moves the pointer onto
# deck 1's Play, gives the console the focus and clicks; the desktop delivers the focus change
# and the press together, and each click must reach player 1 as its Play command.
# Usage: console_activation.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin activation "$1" "$2"
e2e_start_program --trace-queries
trace="$E2E_WORK/trace.jsonl"
play='{"player":1,"command":40045,"lparam":1000}'
rounds=8

studio=$(timeout 10 xdotool search --sync --onlyvisible --name "Simulated studio" | head -n 1) ||
  e2e_fail "the studio window did not appear"
# The status poll finds both players and hides the Scan button that lies over the Play row.
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'

# Waits up to 10 s until player 1 got $1 Play commands.
wait_for_plays() {
  for _ in $(seq 100); do
    (( $(grep -cxF -- "$play" "$trace") >= $1 )) && return 0
    sleep 0.1
  done
  e2e_fail "click $1 of $rounds on Play, made while the studio window had the focus, was lost"
}

for round in $(seq "$rounds"); do
  xdotool windowfocus --sync "$studio"
  [[ "$(xdotool getwindowfocus)" == "$studio" ]] || e2e_fail "the studio window has no focus"
  xdotool mousemove --window "$E2E_WINDOW" 170 196 windowfocus "$E2E_WINDOW" click 1
  wait_for_plays "$round"
  # The clicks land on one spot: apart by more than the double-click time (500 ms), each is a
  # click of its own and not the second half of a double click.
  sleep 0.6
done
(( $(grep -cxF -- "$play" "$trace") == rounds )) || e2e_fail "more Play commands than clicks"

e2e_focus
e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
