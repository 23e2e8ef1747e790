#!/usr/bin/env bash
# The Linux program under Xvfb, the tempo controls: deck 1's pitch knob dragged to the top end
# and to the bottom end, centred by a right press, deck 1's BPM typed into the editor, and
# "--->" giving deck 2 deck 1's tempo; each checked against the rates in the trace, and a
# screenshot of the texts kept.
# Usage: console_tempo.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin tempo "$1" "$2"
e2e_start_program
trace="$E2E_WORK/trace.jsonl"

rate_line() {
  echo "{\"card\":\"channel\",\"channel\":$1,\"param\":4,\"value\":$2}"
}
rate_lines() {
  grep -F '"param":4,' "$trace" || true
}
# Waits for the rate line, then checks that it is the last rate sent.
expect_last_rate() {
  e2e_wait_for "$trace" "$(rate_line "$1" "$2")"
  e2e_expect_lines "the last rate after $3" "$(rate_line "$1" "$2")" "$(rate_lines | tail -n 1)"
}

sleep 0.5

# Deck 1's knob (Left 75, Top 126, 25 x 16) grabbed at its centre and dragged past the top
# end: 1.25 x 65536 at the range 6. Then from the top end past the bottom end: 65536 / 1.25.
e2e_drag 87 134 87 130 87 60 87 40
expect_last_rate 0 81920 "the drag to the top end"
e2e_drag 87 75 87 80 87 200 87 300
expect_last_rate 0 52429 "the drag to the bottom end"

# A right press on the knob at the bottom end puts deck 1 back to normal speed.
e2e_right_click 87 193
expect_last_rate 0 65536 "the right press"

# A right press on BPM_Counter1 opens the editor over deck 1's BPM; a click into it, all its
# text replaced by 120 and Enter.
e2e_on right_click BPM_Counter1
e2e_on click BPM_Counter1  # inside the editor now over it
xdotool key ctrl+a
xdotool type --delay 60 120
xdotool key Return
sleep 0.3

# "--->": deck 2 (BPM 100) takes deck 1's 120 BPM at normal speed, Round(1.2 x 65536).
e2e_on click To_Device2
expect_last_rate 1 78643 "the match"
deck2_rates=$(rate_lines | grep -F '"channel":1,')
e2e_expect_lines "the rates of deck 2" "$(rate_line 1 78643)" "$deck2_rates"

e2e_move 450 290
sleep 0.5
e2e_screenshot console_tempo

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
e2e_expect_no_reports
echo "PASS"
