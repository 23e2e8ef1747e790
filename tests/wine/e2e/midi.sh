#!/usr/bin/env bash
# A controller moves the Windows program: the stand-in MIDI driver (winecorvanemidi.drv),
# registered as the prefix's driver for this scenario, plays messages from a file. Deck 1's
# volume swept over its track reaches the stand-in card as a drag's words; a note-on plays deck
# 1 and its lamp goes back to the driver's output; a jog turn bends deck 1 and the rest returns
# it; Ctrl+L starts learn mode with its sign in the caption, and a knob moved, then deck 2's
# volume clicked, writes its line in the mapping file beside the program.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"
# shellcheck source=tests/e2e/midi_sweep.sh
source "$root/tests/e2e/midi_sweep.sh"

drivers='HKCU\Software\Wine\Drivers'
# The driver is the prefix's for this scenario only; the others keep Wine's own.
unregister() {
  wine reg delete "$drivers" /v Audio /f >/dev/null 2>&1 || true
  wine_env_stop_programs
}
trap unregister EXIT

declare -a volume2=()
layout_point volume2 Form1 Vol2_Regler

scenario_midi() {
  local run="$work/midi" play mapping="$bin/corvane-midi.txt" start
  mkdir -p "$run"
  play="$run/play.txt"
  : >"$play"
  rm -f "$mapping" "$run/lamps.txt"
  wine reg add "$drivers" /v Audio /d corvanemidi /f >/dev/null 2>&1
  start_player "$run" 2
  start_player "$run" 1
  CORVANE_MIDI_PLAY="$play" CORVANE_MIDI_LAMPS="$run/lamps.txt" start_console "$run"
  check "midi: the start words" wait_until 5 "start words" started "$run"
  check "midi: both players found" wait_until 5 "the transport row" transport_shown
  has_line() { tr -d '\r' <"$1" | grep -qxF -- "$2"; }

  start=$(($(wc -l <"$run/card.trace") + 1))
  local value
  for value in $(midi_sweep_values); do printf 'B0 07 %02X\nsleep 8\n' "$value"; done >>"$play"
  check "midi: the sweep reaches the bottom" wait_until 20 "the sweep" \
    has_line "$run/card.trace" "$(midi_channel_line 0 0 16512)"
  check "midi: the sweep sends what drags send" midi_sweep_fits "$run/card.trace" "$start"

  echo "90 0B 7F" >>"$play"
  check "midi: a note-on plays deck 1" wait_until 5 "the play command" \
    has_line "$run/player1.trace" '{"player":1,"command":40045,"lparam":1000}'
  check "midi: its lamp lights on the controller" wait_until 5 "the lamp" \
    has_line "$run/lamps.txt" "90 0B 7F"

  start=$(($(wc -l <"$run/card.trace") + 1))
  printf 'B0 10 41\nsleep 20\nB0 10 41\n' >>"$play"
  rates() { tail -n +"$start" "$run/card.trace" | tr -d '\r' | grep '"param":4' || true; }
  jog_rates() { [ "$(rates)" = "$(midi_channel_line 0 4 68813)"$'\n'"$(midi_channel_line 0 4 65536)" ]; }
  check "midi: a jog turn bends deck 1 and the rest returns it" wait_until 5 "the jog" jog_rates

  xdotool windowfocus --sync "$console"
  xdotool key ctrl+l
  check "midi: Ctrl+L shows learn mode" wait_until 5 "the sign" window_exists '^Corvane 1\.3a - MIDI learn$'
  echo "B4 03 0A" >>"$play"
  check "midi: the knob moved waits for its control" wait_until 5 "the part" \
    window_exists '^Corvane 1\.3a - MIDI learn: cc 5 3$'
  click_at "$console" "${volume2[@]}"
  check "midi: the learned line beside the program" wait_until 5 "the mapping file" \
    has_line "$mapping" "cc 5 3 Vol2_Regler"
  screenshot "$console" "$work/midi-learn.png"
  xdotool key ctrl+l
  check "midi: Ctrl+L ends learn mode" wait_until 5 "the caption" window_exists "$console_title"
  exit_console
  check "midi: the rest words last" lines_equal <(tail -n 5 "$run/card.trace") "${rest_words[@]}"
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_midi
session_end
