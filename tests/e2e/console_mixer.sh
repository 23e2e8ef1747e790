#!/usr/bin/env bash
# The Linux program under Xvfb as a mixer: the sizing pointers over the fader knobs; real drags
# of the crossfader, deck 1's volume, the master and the monitor volume, right presses on the
# crossfader (with Shift: no centring) and clicks on the monitor switches reach the simulated
# card in the trace, move for move; a screenshot shows the faders moved with both decks playing.
# Usage: console_mixer.sh PROGRAM POINTER_SHAPE ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
pointer_shape="$2"
e2e_begin mixer "$1" "$3"
e2e_start_program --trace-queries
trace="$E2E_WORK/trace.jsonl"
# Both players found: the status poll asks deck 2's player.
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'

# The pointer's shape now; pointer_after X Y WAS: its shape once a move to X,Y has changed it
# from WAS (2 s at most); pointer_becomes X Y SHAPE: true once it shows SHAPE there.
pointer_now() { "$pointer_shape"; }
pointer_after() {
  e2e_move "$1" "$2"
  local now
  for _ in $(seq 20); do
    now=$(pointer_now)
    [[ "$now" != "$3" ]] && break
    sleep 0.1
  done
  echo "$now"
}
pointer_becomes() {
  e2e_move "$1" "$2"
  for _ in $(seq 20); do
    [[ "$(pointer_now)" == "$3" ]] && return 0
    sleep 0.1
  done
  return 1
}
tall() { [[ "$1" =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[2] > BASH_REMATCH[1])); }
wide() { [[ "$1" =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[1] > BASH_REMATCH[2])); }

# The pointer may start on the root window, with the server's own pointer.
arrow=$(pointer_after 150 240 "$(pointer_now)")
up_down=$(pointer_after 39 99 "$arrow")  # Vol1_Regler
tall "$up_down" || e2e_fail "the pointer over deck 1's volume knob is not up-down: $up_down"
[[ "$up_down" != "$arrow" ]] || e2e_fail "the pointer over a knob is the window's arrow"
for knob in "303 99" "575 98" "623 92" "87 134" "351 134"; do  # Vol2, monitor, master, pitch
  # shellcheck disable=SC2086
  pointer_becomes $knob "$up_down" || e2e_fail "the pointer over the knob at $knob is not up-down"
done
left_right=$(pointer_after 295 288 "$up_down")  # Crossfade_Regler
echo "pointers: arrow $arrow, up-down $up_down, left-right $left_right" >&2
wide "$left_right" || e2e_fail "the pointer over the crossfader is not left-right: $left_right"
pointer_becomes 150 240 "$arrow" || e2e_fail "the arrow does not come back"

# The crossfader: its first move takes the grab point (9 pixels in), the knob follows from the
# second, held at 226 and 348, and ends at 291.
e2e_drag 295 288 296 288 250 288 100 288 500 288 300 288
# A right press with Shift held does not centre; the right button alone does.
e2e_move 299 288
xdotool keydown shift click 3 keyup shift
sleep 0.1
e2e_right_click 299 288
# Deck 1's volume, grabbed 8 pixels into the knob: to the top, the bottom, then 50 %.
e2e_drag 39 99 39 100 39 60 39 250 39 134
# The master volume and the monitor volume.
e2e_drag 623 92 623 93 623 40 623 300 623 99
e2e_drag 575 98 575 99 575 80
# Monitoring on for deck 1; a double click on deck 2's switch toggles it twice; two quick
# right presses toggle nothing.
e2e_on click Monitor1_Panel
e2e_on double_click Monitor2_Panel
xdotool click --repeat 2 --delay 120 3
sleep 0.1
# The crossfader once more, for the screenshot: to 261.
e2e_drag 295 288 296 288 270 288
e2e_wait_for "$trace" '{"card":"channel","channel":1,"param":0,"value":3817600}'

e2e_on click PlayButton1  # Play on deck 1
e2e_on click PlayButton2  # and on deck 2
e2e_wait_for "$trace" '{"player":2,"command":40045,"lparam":1000}'
e2e_move 150 240
sleep 1.5
import -window "$E2E_WINDOW" "$E2E_ARTIFACTS/console_mixer.png"

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed

# Words: level L unmonitored is L x 131072 + 16512; volume V with share S monitored is
# V x 131072 + 16384 + S. Both volumes start at 51 (6701184).
channel() { echo "{\"card\":\"channel\",\"channel\":$1,\"param\":0,\"value\":$2}"; }
words() { channel 0 "$1"; channel 1 "$2"; }
mixer() { echo "{\"card\":\"mixer\",\"control\":$1,\"value\":$(($2 * 257))}"; }
start=6701184
expected=$(
  # The crossfader at 287 (armed), 241, 226, 348, 291; centred.
  words $start $start
  words $start 1720448
  words $start 16512
  words 16512 $start
  words 6307968 $start
  words $start $start
  # Deck 1's volume 50, 64, 0, 32.
  words 6570112 $start
  words 8405120 $start
  words 16512 $start
  words 4210816 $start
  # Master -2, 14, -92, -8; monitor -2, 16.
  mixer 55 -2
  mixer 55 14
  mixer 55 -92
  mixer 55 -8
  mixer 53 -2
  mixer 53 16
  # Deck 1 monitored (volume 32, its full share); deck 2 on and off again.
  channel 0 4210752
  channel 1 6701120
  channel 1 $start
  # The crossfader at 287 (armed), then 261: deck 2's level 29.
  words 4210752 $start
  words 4210752 3817600
)
e2e_expect_lines "the mixer's card messages" "$expected" \
  "$(grep '^{"card"' "$trace" | sed -n '6,$p' | head -n -5)"
echo "PASS"
