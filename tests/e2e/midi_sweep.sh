# Shared by the runs that sweep deck 1's volume fader from a controller (the Linux program
# through JACK, the Windows program under Wine): the words a drag to each place sends, and the
# check of a trace against them. Source it.
# shellcheck shell=bash

# n / d rounded, ties to the even one.
midi_rounded() {
  local q=$(($1 / $2)) r2=$((2 * ($1 % $2)))
  if ((r2 > $2 || (r2 == $2 && q % 2 == 1))); then q=$((q + 1)); fi
  echo "$q"
}

# What a drag of deck 1's volume to the place of controller value V sends on channel 0, with
# the crossfader in the middle and monitoring off: the level in the word.
midi_deck1_word() {
  local travel volume
  travel=$(midi_rounded $((118 * $1)) 127)
  volume=$(midi_rounded $((travel * 64)) 118)
  echo $((volume * 131072 + 16512))
}

midi_channel_line() { echo "{\"card\":\"channel\",\"channel\":$1,\"param\":$2,\"value\":$3}"; }

# The messages of the sweep, one a line: deck 1's volume (channel 1, controller 7) from 0 up to
# 127 and down to 0 again.
midi_sweep_values() { seq 0 127; seq 127 -1 0; }

# midi_sweep_fits TRACE FIRST_LINE: the card's channel words from that line on are what the
# drags of the sweep send, in its order: each placement deck 1's word and then deck 2's start
# word; the first once the hardware passed the knob at 91 (value 101), the last at the bottom.
# Says what is wrong on the standard error stream.
midi_sweep_fits() {
  local swept=() expected=() value next=0 i
  mapfile -t swept < <(tail -n +"$2" "$1" | tr -d '\r' | grep '"card":"channel"')
  for value in $(midi_sweep_values); do expected+=("$(midi_channel_line 0 0 "$(midi_deck1_word "$value")")"); done
  ((${#swept[@]} >= 2)) || { echo "no placement in the trace" >&2; return 1; }
  for ((i = 0; i < ${#swept[@]}; i += 2)); do
    if [[ "${swept[i + 1]:-}" != "$(midi_channel_line 1 0 6701184)" ]]; then
      echo "a placement without deck 2's word after it: ${swept[i]}" >&2
      return 1
    fi
    while ((next < ${#expected[@]})) && [[ "${expected[next]}" != "${swept[i]}" ]]; do next=$((next + 1)); done
    if ((next == ${#expected[@]})); then
      echo "a word no drag of the sweep sends, or out of order: ${swept[i]}" >&2
      return 1
    fi
  done
  if [[ "${swept[0]}" != "$(midi_channel_line 0 0 "$(midi_deck1_word 101)")" ]]; then
    echo "the knob did not wait for the hardware at its place: ${swept[0]}" >&2
    return 1
  fi
  if [[ "${swept[-2]}" != "$(midi_channel_line 0 0 16512)" ]]; then
    echo "the sweep did not end at the bottom: ${swept[-2]}" >&2
    return 1
  fi
  echo "sweep: $((${#swept[@]} / 2)) placements for 256 values" >&2
}
