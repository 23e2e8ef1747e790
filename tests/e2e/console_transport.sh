#!/usr/bin/env bash
# The Linux program under Xvfb as a two-deck player remote: real clicks on deck 1's Play,
# Pause, Cue (right to set, left to jump), Skip and position bar reach the simulated player in
# the trace; a screenshot shows the hover frame and the hint of deck 2's Play button.
# Usage: console_transport.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin transport "$1" "$2"
e2e_start_program --trace-queries
trace="$E2E_WORK/trace.jsonl"

# The players' and the card's lines of player 1, queries left out.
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

e2e_click 170 196  # Play
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
sleep 1.2
e2e_click 208 196  # Pause
e2e_wait_for "$trace" '{"player":1,"command":40046,"lparam":0}'
sleep 0.3

e2e_right_click 132 196  # Cue, right: the cue point is the paused position
e2e_click 132 196        # Cue, left: jump to it
for tries in $(seq 100); do
  grep -q '^{"player":1,"jump":' "$trace" && break
  sleep 0.1
done
jump_line=$(grep -n '^{"player":1,"jump":' "$trace" | head -n 1 | cut -d: -f1)
[[ -n "$jump_line" ]] || e2e_fail "the left click on Cue sent no jump"
paused_at=$(last_answer_before 0 "$jump_line")
(( paused_at > 1000 && paused_at < 3000 )) || e2e_fail "paused at $paused_at ms, not after about 1.2 s"
e2e_wait_for "$trace" "{\"player\":1,\"jump\":$paused_at}"

e2e_click 263 196  # Skip forward: next song, the pause toggle, a jump to 0
e2e_wait_for "$trace" '{"player":1,"command":40048,"lparam":0}'
e2e_wait_for "$trace" '{"player":1,"jump":0}'
sleep 0.3

e2e_click 196 79  # the position bar at X = 60 of its 121 pixels
for tries in $(seq 100); do
  [[ $(grep -c '^{"player":1,"jump":' "$trace") -ge 3 ]] && break
  sleep 0.1
done
seek_line=$(grep -n '^{"player":1,"jump":' "$trace" | sed -n 3p | cut -d: -f1)
[[ -n "$seek_line" ]] || e2e_fail "the click on the position bar sent no jump"
length=$(last_answer_before 1 "$seek_line")
(( length > 0 )) || e2e_fail "no song length asked before the seek"
# Round(60 / 121 × length × 1000): 121 is odd, so the quotient never ends in an exact half.
product=$((60 * length * 1000))
target=$((product / 121 + (2 * (product % 121) > 121 ? 1 : 0)))

e2e_expect_lines "player 1's commands" "{\"player\":1,\"command\":40045,\"lparam\":1000}
{\"player\":1,\"command\":40046,\"lparam\":0}
{\"player\":1,\"jump\":$paused_at}
{\"player\":1,\"command\":40048,\"lparam\":0}
{\"player\":1,\"command\":40046,\"lparam\":0}
{\"player\":1,\"jump\":0}
{\"player\":1,\"jump\":$target}" "$(player1_commands)"
grep -q '^{"player":2,"\(command\|jump\)"' "$trace" && e2e_fail "deck 2's player got a command"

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

e2e_click 600 276
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
