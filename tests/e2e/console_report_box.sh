#!/usr/bin/env bash
# The Linux program under Xvfb with its real error report: SAVE on deck 1 while the song file has
# become a folder shows the message box, and while it waits for OK the console goes on, its
# status poll still asking the players and its windows painted; OK closes it, and the console
# takes input again.
# Usage: console_report_box.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin report_box "$1" "$2"
trace="$E2E_WORK/trace.jsonl"

# The windows named as the report's caption, the box once it is shown; the console's own
# windows have names of their own.
report_boxes() {
  xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Corvane": .*/\1/p'
}

# The status poll's play-state queries to player 1 so far.
polls() {
  grep -c '^{"player":1,"query":104,' "$trace" || true
}

E2E_TEST_MODE=0 e2e_start_program --trace-queries
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":0}'
rm -f "$E2E_WORK/Songs.CVN"
mkdir "$E2E_WORK/Songs.CVN"
e2e_on click Save1

box=""
for _ in $(seq 300); do
  box=$(report_boxes | head -n 1)
  [[ -n $box ]] && break
  sleep 0.1
done
[[ -n $box ]] || e2e_fail "no report box appeared"
e2e_screenshot console_report_box

# While the box waits, the poll goes on: ten more ticks at least.
shown=$(polls)
for _ in $(seq 300); do
  (($(polls) >= shown + 10)) && break
  sleep 0.1
done
# A failure closes the box first, so that the console can be closed.
fail_with_box() {
  xdotool windowfocus --sync "$box" key Return
  e2e_fail "$1"
}
(($(polls) >= shown + 10)) || fail_with_box "the status poll stood still while the report was shown"
(($(report_boxes | wc -l) == 1)) || fail_with_box "more than one report box is shown"

xdotool windowfocus --sync "$box" key Return
for _ in $(seq 300); do
  [[ -z $(report_boxes) ]] && break
  sleep 0.1
done
[[ -z $(report_boxes) ]] || e2e_fail "OK did not close the report"

e2e_focus
e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
