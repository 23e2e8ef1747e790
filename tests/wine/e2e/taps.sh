#!/usr/bin/env bash
# The tap tempo through real clicks under Wine, held as a finger holds them: runs of taps 400,
# 480 and 500 ms apart on deck 1's BPM counter, each held 80 or 120 ms, and gaps of 500 then
# 520 ms pressed and released at once. Within the system's double-click time every second tap
# is the second press of a double click and must count all the same, and every tap counts at
# its press, however long it is held. Each run's tempo is read back from the song file after
# SAVE on deck 1.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"
# shellcheck source=tests/e2e/tap_tempo.sh
source "$(dirname "$0")/../../e2e/tap_tempo.sh"

songs_tool="$linux_build/tools/songs/corvane-songs"

scenario_taps() {
  local run="$work/taps"
  mkdir -p "$run"
  printf 'Standin Song\t427\n' >"$run/playlist1.txt"
  start_player "$run" 2
  start_player "$run" 1 --playlist playlist1.txt
  start_console "$run"
  check "taps: both players found" wait_until 5 "the transport row" transport_shown
  modified() { stat -c %.9Y "$run/Songs.CVN" 2>/dev/null || true; }
  stored_bpm() {
    "$songs_tool" --file "$run/Songs.CVN" list |
      sed -n 's/^" Standin Song "  BPM \([0-9.]*\) .*/\1/p'
  }
  # tap_run HOLD_MS GAP_MS...: a pause and a click that end any run, one tap and a tap after
  # each gap, each held HOLD_MS (tap_steps), then SAVE; prints the tempo stored.
  tap_run() {
    local saved
    tap_steps "$@"
    saved=$(modified)
    xdotool mousemove --window "$console" "${bpm1[@]}"
    sleep 1.1
    xdotool mousedown 1 mouseup 1
    sleep 1.1
    xdotool "${TAP_STEPS[@]}"
    sleep 0.2
    click_at "$console" "${save1[@]}"
    wait_until 5 "SAVE" test "$(modified)" != "$saved" || true
    stored_bpm
  }
  # expect_taps SHOWN HOLD_MS GAP_MS...: five tries to show SHOWN exactly, as a loaded machine may shift
  # a gap by a few ms, and then within 3 per cent; a lost tap shows half the tempo or none,
  # which no try hides.
  expect_taps() {
    local shown=$1 hold=$2 got try
    shift 2
    for try in 1 2 3 4 5; do
      got=$(tap_run "$hold" "$@")
      [[ "$got" == "$shown.000" ]] && break
      wine_env_log "taps $* apart held $hold ms: $got instead of $shown (try $try)"
    done
    check "taps: $* ms apart held $hold ms show $shown" tap_tempo_near "$shown" "$got"
  }
  xdotool mousemove --window "$console" "${bpm1[@]}"
  sleep 0.2
  xdotool mousedown 1 mouseup 1  # a first run started, so that each run below begins alike
  expect_taps 150 80 400 400 400 400
  expect_taps 125 80 480 480 480 480
  expect_taps 120 120 500 500 500 500
  expect_taps 119 0 500 520
  check "taps: no error report" test "$(window_count '^Corvane$')" -eq 0
  exit_console
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_taps
session_end
