# The master fader dragged with xdotool on the console under Xvfb, each move's wait timed from
# xdotool's start to the move's mixer message in the trace, and the waits taken in groups, each
# group one repetition of a figure. Source it after tests/e2e/xvfb_session.sh and
# bench/lib/repetitions.sh, with the console started by e2e_start_program.
# shellcheck shell=bash

# How many moves make one repetition.
fader_group=20

mixer_lines() { grep -c '"card":"mixer"' "$E2E_WORK/trace.jsonl" || true; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# drag_waits FILE GRAB_Y MOVES [AFTER_MOVE]: the master knob grabbed at its centre (92 at a
# start, 140 after a drag), then MOVES moves, each at a random moment of the status poll's 100 ms
# cycle, its wait in µs appended to FILE; AFTER_MOVE, when given, is run with FILE after each.
# The knob moves between two places, so that every move is one; the last leaves its centre at 140.
drag_waits() {
  local file=$1 moves=$3 after_move=${4:-} move sent before start y
  e2e_move 623 "$2"
  xdotool mousedown 1
  sleep 0.2
  for ((move = 0; move < moves; move++)); do
    sleep "0.0$((RANDOM % 90 + 10))"
    y=$((move % 2 == 0 ? 120 : 140)) # the knob follows, its centre under the pointer
    before=$(mixer_lines)
    start=$(now_us)
    xdotool mousemove --window "$E2E_WINDOW" 623 "$y"
    sent=$before
    while ((sent <= before)); do
      (($(now_us) - start < 10000000)) || e2e_fail "move $move was never sent"
      sent=$(mixer_lines)
    done
    echo $(($(now_us) - start)) >>"$file"
    [[ -z $after_move ]] || "$after_move" "$file"
  done
  xdotool mouseup 1
  sleep 0.2
}

# group_waits FILE median|p90: each whole group of $fader_group waits of FILE, its median or its
# 90th percentile in ms, one a line.
group_waits() { group_values "$1" "$fader_group" "$2" 1000; }
