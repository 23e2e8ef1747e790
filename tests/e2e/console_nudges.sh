#!/usr/bin/env bash
# The Linux program under Xvfb, the pitch nudges and the keyboard: Up steps deck 1, Tab switches
# the keys to deck 2 (its focus bar lights) and Up steps it, Space pauses it; a right press on
# deck 1's faster arrow steps deck 1, a left hold on deck 2's bends deck 2 until the release;
# the options dialog's range arrow and OK set the range 12, and a pitch drag then sends the
# ratio of that range. Each step checked against the rates in the trace.
# Usage: console_nudges.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin nudges "$1" "$2"
e2e_start_program
trace="$E2E_WORK/trace.jsonl"
log="$E2E_WORK/input.txt"

# The main window's controls and the options dialog's, at their centres unless said.
faster_arrow1=() faster_arrow2=() focus_bar2=() knob1=() options_panel=() range_up=() ok=()
layout_point faster_arrow1 Form1 Bild_hoch_D1  # over D1_Faster_button
layout_point faster_arrow2 Form1 Bild_hoch_D2
layout_point focus_bar2 Form1 Focus_Zeiger2
layout_point knob1 Form1 D1_Pitch_Regler  # at Top 126
layout_point options_panel Form1 Options_Panel
layout_point range_up Optionen UpDown1 2 1  # the upper half of UpDown1
layout_point ok Optionen OK_Button
keyboard_bar=""
layout_colour keyboard_bar KeyboardDeckBar

rate_lines() {
  grep -F '"param":4,' "$trace" || true
}
rates() {
  rate_lines | sed -E 's/.*"channel":([0-9]+),"param":4,"value":(-?[0-9]+).*/\1:\2/' | tr '\n' ' '
}
# wait_for_rates COUNT: waits up to 10 s until the trace holds COUNT rates.
wait_for_rates() {
  for _ in $(seq 100); do
    [[ $(rate_lines | wc -l) -ge $1 ]] && return 0
    sleep 0.1
  done
  e2e_fail "the trace never got $1 rates: $(rates)"
}
# expect_rates WHAT RATES...: the rates sent so far, as channel:value.
expect_rates() {
  local what=$1
  shift
  wait_for_rates $#
  e2e_expect_lines "the rates after $what" "$*" "$(rates | sed 's/ $//')"
}
# A key to the console, once the program has seen it.
press_key() {
  xdotool key "$1"
  e2e_wait_for "$log" "key Form1 $2 -"
}
pixel_at() {
  import -window "$E2E_WINDOW" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-F]\{6\}' | head -n 1
}
wait_for_pixel() {
  for _ in $(seq 50); do
    [[ "$(pixel_at "$1" "$2")" == "#$3" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the pixel at $1,$2 is $(pixel_at "$1" "$2"), not #$3"
}

# At the range 6 and the increment 5 a step is 0,05 per cent: 65569 up from normal speed. A key
# sends the rate as it was, steps and sends the new one at once.
e2e_wait_for "$trace" '{"card":"channel","channel":1,"param":0,"value":6701184}'
press_key Up 38
expect_rates "Up" 0:65536 0:65569
press_key Tab 9
wait_for_pixel "${focus_bar2[@]}" "$keyboard_bar"
press_key Up 38
expect_rates "Tab and Up" 0:65536 0:65569 1:65536 1:65569
press_key space 32
e2e_wait_for "$trace" '{"player":2,"command":40046,"lparam":0}'

# A right press on deck 1's faster arrow: the rate as it was, then the step, heard from the
# release (position 500, 65602).
e2e_move "${faster_arrow1[@]}"
xdotool mousedown 3
expect_rates "the right press" 0:65536 0:65569 1:65536 1:65569 0:65569
xdotool mouseup 3
expect_rates "its release" 0:65536 0:65569 1:65536 1:65569 0:65569 0:65602

# A left hold on deck 2's faster arrow plays Round(65569 x 1.05) until the release.
e2e_move "${faster_arrow2[@]}"
xdotool mousedown 1
expect_rates "the left press" 0:65536 0:65569 1:65536 1:65569 0:65569 0:65602 1:68847
xdotool mouseup 1
expect_rates "its release" 0:65536 0:65569 1:65536 1:65569 0:65569 0:65602 1:68847 1:65569

# The range 12 set with the dialog's arrow and OK.
e2e_click "${options_panel[@]}"
options=$(timeout 10 xdotool search --sync --onlyvisible --name "^Options$" | head -n 1) ||
  e2e_fail "the options dialog did not appear"
E2E_WINDOW="$options" e2e_click "${range_up[@]}"
e2e_wait_for "$log" "up Optionen left - ${range_up[0]},${range_up[1]}"
E2E_WINDOW="$options" e2e_click "${ok[@]}"
e2e_wait_for "$log" "up Optionen left - ${ok[0]},${ok[1]}"
for _ in $(seq 50); do
  [[ -z "$(xdotool search --onlyvisible --name "^Options$")" ]] && break
  sleep 0.1
done
[[ -z "$(xdotool search --onlyvisible --name "^Options$")" ]] || e2e_fail "OK left the dialog open"
e2e_focus

# Deck 1's knob 30 pixels up from the centre: at the range 12, 1 + 30/59 x 0.5 = 82198 / 65536.
sent=$(rate_lines | wc -l)
e2e_drag "${knob1[@]}" "${knob1[0]}" $((knob1[1] - 10)) "${knob1[0]}" $((knob1[1] - 30))
wait_for_rates $((sent + 2))
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":4,"value":82198}'
e2e_expect_lines "the last rate of the drag" \
  '{"card":"channel","channel":0,"param":4,"value":82198}' "$(rate_lines | tail -n 1)"

e2e_move 450 290
e2e_screenshot console_nudges

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
e2e_expect_no_reports
echo "PASS"
