#!/usr/bin/env bash
# The tempo match: deck 1's BPM typed into the editor (120), then "--->" gives deck 2 (at BPM
# 100) deck 1's tempo at normal speed: Round(1.2 x 65536) on deck 2's channel, and no other
# rate before the rest words.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_tempo_match() {
  local run="$work/tempo-match"
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run"
  check "tempo match: the start words" wait_until 5 "start words" started "$run"
  click_at "$console" "${bpm1[@]}" 3
  click_at "$console" "${bpm1[@]}"
  xdotool key ctrl+a
  xdotool type --delay 80 120
  xdotool key Return
  sleep 0.3
  click_at "$console" "${to_device2[@]}"
  local matched='{"card":"channel","channel":1,"param":4,"value":78643}'
  check "\"--->\" sends deck 2 the matched rate, nothing else" wait_until 5 "the matched rate" \
    lines_equal "$run/card.trace" "${start_words[@]}" "$matched"
  check "tempo match: no error report" test "$(window_count '^Corvane$')" -eq 0
  xdotool mousemove --window "$console" 450 290
  sleep 0.5
  screenshot "$console" "$work/tempo-match.png"
  exit_console
  check "tempo match: the rest words after the match" \
    lines_equal "$run/card.trace" "${start_words[@]}" "$matched" "${rest_words[@]}"
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_tempo_match
session_end
