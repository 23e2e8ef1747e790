#!/usr/bin/env bash
# The Linux program under Xvfb with --scale 2: the console's window is twice as wide and high
# as at --scale 1, its picture the one at --scale 1 with each pixel a square of four, and a
# click at twice the coordinates of deck 1's Play reaches the form at Play's own and plays
# deck 1.
# Usage: console_scale.sh PROGRAM ARTIFACTS_DIR
# shellcheck source=tests/e2e/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
# Room for the console and the studio window beside it at twice their size.
export E2E_SCREEN=2800x1600x24
e2e_begin scale "$1" "$2"
trace="$E2E_WORK/trace.jsonl"

# The console's window as it stands once the status poll has found both players (and hidden
# the Scan button over the transport rows): shot until two shots in a row agree, the pointer
# in the screen's far corner, away from every control and its hint.
steady_screenshot() {
  local shot="$E2E_WORK/$1.png" previous="$E2E_WORK/$1.previous.png" _
  e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
  xdotool mousemove 2799 1599
  import -window "$E2E_WINDOW" "$previous"
  for _ in $(seq 50); do
    sleep 0.2
    import -window "$E2E_WINDOW" "$shot"
    [[ "$(compare -metric AE "$previous" "$shot" null: 2>&1)" == 0 ]] && return 0
    mv "$shot" "$previous"
  done
  e2e_fail "the console's window did not settle for a screenshot"
}

size_of() { identify -format '%wx%h' "$1"; }

# Ends the program as the desktop's logout does.
stop_program() {
  kill -TERM "$E2E_PROGRAM_PID"
  e2e_wait_for_exit
  rm -f "$trace" "$E2E_WORK/input.txt"
}

e2e_start_program --trace-queries --scale 1
steady_screenshot scale1
stop_program

e2e_start_program --trace-queries --scale 2
steady_screenshot scale2
cp "$E2E_WORK/scale2.png" "$E2E_ARTIFACTS/console_scale2.png"
convert "$E2E_WORK/scale1.png" -sample 200% "$E2E_WORK/scale1-magnified.png"
[[ "$(size_of "$E2E_WORK/scale2.png")" == "$(size_of "$E2E_WORK/scale1-magnified.png")" ]] ||
  e2e_fail "the console is $(size_of "$E2E_WORK/scale2.png") at scale 2 and \
$(size_of "$E2E_WORK/scale1.png") at scale 1"
differing=$(compare -metric AE "$E2E_WORK/scale1-magnified.png" "$E2E_WORK/scale2.png" null: 2>&1 ||
  true)
[[ "$differing" == 0 ]] ||
  e2e_fail "$differing pixels at scale 2 differ from the picture at scale 1 magnified"

# At twice the window coordinates of deck 1's Play the pointer is over Play in the form.
play=()
layout_point play Form1 PlayButton1
xdotool mousemove --window "$E2E_WINDOW" $((2 * play[0])) $((2 * play[1]))
e2e_wait_for "$E2E_WORK/input.txt" "move Form1 - ${play[0]},${play[1]}"
xdotool click 1
e2e_wait_for "$E2E_WORK/input.txt" "down Form1 left Left ${play[0]},${play[1]}"
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
stop_program
