#!/usr/bin/env bash
# The Linux program under Xvfb as a two-deck player remote: real clicks on deck 1's Play,
# Pause, Cue (right to set, left to jump), Skip and position bar reach the simulated player in
# the trace; Shift held and the second press of a double click do not seek; a right press on
# Options swaps the decks; a screenshot shows the hover frame and the hint of deck 2's Play.
# Usage: console_transport.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin transport "$1" "$2"
e2e_start_program --trace-queries
trace="$E2E_WORK/trace.jsonl"

# Player 1's commands and jumps, its queries left out.
player1_commands() {
  grep -E '^\{"player":1,"(command|jump)"' "$trace" || true
}
# The answer of player 1's last query of kind wParam before trace line $2 (1-based).
last_answer_before() {
  head -n "$(($2 - 1))" "$trace" | grep -F "{\"player\":1,\"query\":105,\"wparam\":$1," |
    tail -n 1 | sed 's/.*"answer":\(-\{0,1\}[0-9]*\).*/\1/'
}

# The status poll finds both players within its first ticks and hides the Scan button that
# lies over the transport rows.
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
sleep 0.3

e2e_on click PlayButton1
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
sleep 1.2
e2e_on click Pause_button1
e2e_wait_for "$trace" '{"player":1,"command":40046,"lparam":0}'
sleep 0.3

e2e_on right_click Cue_button1  # Cue, right: the cue point is the paused position
e2e_on click Cue_button1        # Cue, left: jump to it
for _ in $(seq 100); do
  grep -q '^{"player":1,"jump":' "$trace" && break
  sleep 0.1
done
jump_line=$(grep -n '^{"player":1,"jump":' "$trace" | head -n 1 | cut -d: -f1)
[[ -n "$jump_line" ]] || e2e_fail "the left click on Cue sent no jump"
paused_at=$(last_answer_before 0 "$jump_line")
(( paused_at > 1000 && paused_at < 3000 )) || e2e_fail "paused at $paused_at ms, not after about 1.2 s"
e2e_wait_for "$trace" "{\"player\":1,\"jump\":$paused_at}"

e2e_on click Skip_fw1  # Skip forward: next song, the pause toggle, a jump to 0
e2e_wait_for "$trace" '{"player":1,"command":40048,"lparam":0}'
e2e_wait_for "$trace" '{"player":1,"jump":0}'
sleep 0.3

# The jump of the n-th seek (1-based) on the position bar, checked against player 1's song
# length asked just before it: Round(X / 121 × length × 1000); 121 is odd, so the quotient
# never ends in an exact half.
seek_target() {
  local line length product
  line=$(grep -n '^{"player":1,"jump":' "$trace" | sed -n "$(($2 + 2))p" | cut -d: -f1)
  [[ -n "$line" ]] || e2e_fail "seek $2 sent no jump"
  length=$(last_answer_before 1 "$line")
  (( length > 0 )) || e2e_fail "no song length asked before seek $2"
  product=$(($1 * length * 1000))
  echo $((product / 121 + (2 * (product % 121) > 121 ? 1 : 0)))
}
wait_for_jumps() {
  for _ in $(seq 100); do
    [[ $(grep -c '^{"player":1,"jump":' "$trace") -ge $1 ]] && return 0
    sleep 0.1
  done
  e2e_fail "player 1 did not get $1 jumps"
}

e2e_on click Zeitleiste01  # the position bar at X = 60 of its 121 pixels
wait_for_jumps 3
first_seek=$(seek_target 60 1)

# Shift held from its key event: no seek. A double click: only its first press seeks.
e2e_move 166 79
xdotool keydown shift click 1 keyup shift
sleep 0.2
e2e_double_click 226 79  # X = 90
wait_for_jumps 4
sleep 0.5
second_seek=$(seek_target 90 2)

# A right press on Options swaps the decks: deck 1's Play now commands player 2.
e2e_on right_click Options_Panel
sleep 0.3
e2e_on click PlayButton1
e2e_wait_for "$trace" '{"player":2,"command":40045,"lparam":1000}'

e2e_expect_lines "player 1's commands" "{\"player\":1,\"command\":40045,\"lparam\":1000}
{\"player\":1,\"command\":40046,\"lparam\":0}
{\"player\":1,\"jump\":$paused_at}
{\"player\":1,\"command\":40048,\"lparam\":0}
{\"player\":1,\"command\":40046,\"lparam\":0}
{\"player\":1,\"jump\":0}
{\"player\":1,\"jump\":$first_seek}
{\"player\":1,\"jump\":$second_seek}" "$(player1_commands)"
e2e_expect_lines "player 2's commands" '{"player":2,"command":40045,"lparam":1000}' \
  "$(grep -E '^\{"player":2,"(command|jump)"' "$trace" || true)"

# The hover frame: the pointer rests on deck 2's Play button (414,184 41×25); its raised ring
# lies one pixel outside the panel, and its hint shows.
e2e_move 434 196
sleep 0.9
e2e_screenshot console_hover_frame
read -r wx wy < <(xwininfo -id "$E2E_WINDOW" |
  awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
pixel() {
  convert "$E2E_ARTIFACTS/console_hover_frame.png" -format "%[pixel:p{$((wx + $1)),$((wy + $2))}]" info:
}
window_colour=$(pixel 4 150)
[[ "$window_colour" == "srgb(56,56,56)" ]] || e2e_fail "the window colour is $window_colour, not 0x383838"
[[ "$(pixel 413 196)" != "$window_colour" ]] || e2e_fail "no frame left of Play 2"
[[ "$(pixel 434 183)" != "$window_colour" ]] || e2e_fail "no frame above Play 2"
[[ "$(pixel 412 196)" == "$window_colour" ]] || e2e_fail "the frame is wider than one pixel"

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
